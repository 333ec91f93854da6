#pragma once
// Progress lines of the boot and the hot update: written, and kept in `words` for the scripts'
// on-screen log, only when the build settings switch debug output on.
#include <string>
#include <string_view>
#include <vector>

class FernDebug {
 public:
  FernDebug() = delete;

  // Every line Log() accepted since the last Clean(), oldest first.
  static inline std::vector<std::string> words;

  static void Log(std::string_view word);
  // Empties `words` and gives its memory back. The native host has no managed heap to collect;
  // the Lua heap is the Lua host's to collect, on its own schedule.
  static void Clean();
};
