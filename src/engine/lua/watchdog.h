#pragma once
// A guard against scripts that never return: when on, a single call from the host into Lua
// that runs longer than the limit is stopped with a Lua error naming the script and line, so
// the call fails as any script error does and the game goes on. Off by default.
#include <lua.hpp>

namespace engine::lua {

class Watchdog {
 public:
  Watchdog() = delete;

  // Seconds; 0 turns it off. Environments opened afterwards are watched.
  static void SetLimit(double seconds);
  static double limit();
  // Watches `L` and the coroutines made from it when the watchdog is on.
  static void Watch(lua_State* L);

  // Marks a call from the host into Lua while it lives; calls nested in it (Lua calling the
  // host calling Lua) count as part of it. Inline: every behaviour's update makes one.
  class Call {
   public:
    Call() {
      if (depth_++ == 0) started_ = 0;
    }
    ~Call() { --depth_; }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
  };
  // A call from the host into Lua is running.
  static bool inCall() { return depth_ != 0; }

 private:
  static void Check(lua_State* L, lua_Debug*);

  static inline int depth_ = 0;
  // When the outermost call started, as the first check in it saw the clock; 0 until then. The
  // clock is read by the check, never by the call itself, since host-to-Lua calls run by the
  // ten thousand each frame and most end long before the first check.
  static inline double started_ = 0;
};

}  // namespace engine::lua
