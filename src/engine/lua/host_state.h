#pragma once
// What one Lua state carries on the native side: its classes, the live references into its
// registry and the custom module loaders. Reached from any lua_State through the state's
// extra space, so bound functions find it without a lookup.
#include <lua.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/lua/lua_ref.h"

namespace engine {
class Object;
}

namespace engine::lua {

struct ClassInfo;
struct Function;
class ProxyArena;
class ScriptHost;

struct LuaRef::Slot {
  HostState* host = nullptr;
  int ref = LUA_NOREF;
  ~Slot();
};

class HostState {
 public:
  // A loader answers a module name with the chunk's bytes, or nothing; it may change the name,
  // which then names the chunk in error messages.
  using Loader = std::function<std::optional<std::string>(std::string& name)>;

  explicit HostState(lua_State* L);
  ~HostState();
  HostState(const HostState&) = delete;
  HostState& operator=(const HostState&) = delete;

  static HostState* Of(lua_State* L) { return *static_cast<HostState**>(lua_getextraspace(L)); }
  lua_State* L() const { return L_; }

  // Releases every reference and forgets the state; called just before lua_close.
  void Detach();

  LuaRef Reference(int index) { return Reference(L_, index); }
  // The value at `index` of `from`, the state itself or one of its threads.
  LuaRef Reference(lua_State* from, int index);

  void Release(LuaRef::Slot* slot);

  // Classes by C++ type and by script name ("engine.GameObject").
  ClassInfo* AddClass(std::unique_ptr<ClassInfo> info);
  const ClassInfo* FindClass(std::type_index type) const;
  const ClassInfo* FindClass(std::string_view name) const;
  const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }
  // The deepest registered class a host object belongs to, cached per dynamic type.
  const ClassInfo* ClassOfObject(const Object* object);

  // The function bound with the closure body numbered `body` (dispatch.h), or the class whose
  // instances index with it, when nothing else of this state has that body; null otherwise.
  // Such a body finds what it serves here, without reading its closure's upvalue.
  const Function* OnlyFunctionWith(std::size_t body) const { return static_cast<const Function*>(OnlyOwnerOf(body)); }
  const ClassInfo* OnlyClassWith(std::size_t body) const { return static_cast<const ClassInfo*>(OnlyOwnerOf(body)); }
  // Called for every closure made with such a body, with the function or class it serves.
  void NoteClosureBody(std::size_t body, const void* owner);

  std::vector<Loader> loaders;
  ScriptHost* owner = nullptr;
  const ProxyArena* proxies = nullptr;  // where the state's proxy-sized userdata live, if anywhere

 private:
  lua_State* L_;
  std::uint32_t id_;
  std::unordered_set<LuaRef::Slot*> live_;
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  std::unordered_map<std::type_index, ClassInfo*> byType_;
  std::map<std::string, ClassInfo*, std::less<>> byName_;
  std::unordered_map<std::type_index, const ClassInfo*> byDynamicType_;
  const void* OnlyOwnerOf(std::size_t body) const { return body < bodies_.size() ? bodies_[body].only : nullptr; }

  struct Body {
    const void* only = nullptr;
    bool shared = false;
  };
  std::vector<Body> bodies_;
};

}  // namespace engine::lua
