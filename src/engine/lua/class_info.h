#pragma once
// The native description of a bound class and the userdata that stands for its instances.
//
// Layout in Lua, per class:
//   class table   the global at the class's name ("engine.GameObject"): static functions,
//                 constructors ("New"), enumerations as tables of integers; its metatable
//                 serves static properties.
//   lookup table  the class's members, base members copied in at registration: a method is its
//                 function, a property a light userdata pointing at its `Property`.
//   metatable     shared by every instance. While the class has no instance property, __index
//                 is the lookup table itself, so a method call is one raw table read, as in a
//                 binding written by hand. From its first property on, __index is a function
//                 over the lookup table (a chained table would hand the fallback the table, not
//                 the instance, and properties need the instance); a proxy used mostly
//                 for method calls then gets a metatable of its own (detail/own_metatable.h).
//                 __newindex is a function.
// An instance is a `Proxy`: host objects (engine::Object) keep only their weak handle and are
// resolved on every use, so a destroyed object raises a clear error instead of being touched;
// other classes own a heap copy freed by __gc. One host object has one proxy: a weak-valued
// cache keyed by the handle gives the same userdata back, so == and table keys work.
#include <cstdint>
#include <lua.hpp>

#include <deque>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/lua/host_state.h"
#include "engine/lua/native_call.h"
#include "engine/lua/property_keys.h"
#include "engine/lua/proxy_arena.h"
#include "engine/object/object.h"

namespace engine::lua {

struct ClassInfo;

struct Overload {
  int minArgs = 0;  // Lua arguments, self not counted
  int maxArgs = 0;
  std::string params;   // "(engine.Transform, boolean)"
  std::string results;  // "boolean, integer" (out arguments follow the result)
  bool (*matches)(lua_State* L, int first, int count) = nullptr;
  // Reads the arguments from `first`, calls, pushes the results and returns their count.
  NativeCall<int(lua_State* L, void* self, int first)> call;
  // The closure's body for a function with this overload only, and its number (dispatch.h);
  // null: Dispatch.
  lua_CFunction dispatch = nullptr;
  std::size_t body = 0;
};

struct Function {
  std::string name;               // "engine.GameObject.SetActive"
  const ClassInfo* self = nullptr;  // the class of self for methods; null for static functions
  std::vector<Overload> overloads;
};

struct Property {
  std::string name;  // "engine.GameObject.name"
  std::string type;
  const ClassInfo* owner = nullptr;
  bool isStatic = false;
  NativeCall<int(lua_State* L, void* self)> get;              // pushes one value
  NativeCall<void(lua_State* L, void* self, int value)> set;  // empty: read-only
};

enum class MemberKind { Method, Property, ReadOnlyProperty, Static, StaticProperty, Constructor, Enum };

struct MemberDoc {
  std::string name;
  MemberKind kind;
  std::string detail;  // signatures, type or values
};

struct ClassInfo {
  std::string name;  // the script name, "engine.GameObject"
  std::type_index type = typeid(void);
  const ClassInfo* base = nullptr;
  int depth = 0;
  // Host objects: the cast from Object to this class, and the test that an object is one.
  bool isObject = false;
  void* (*fromObject)(Object*) = nullptr;
  bool (*isInstance)(const Object*) = nullptr;
  // Other classes: from a pointer to this class to one to its base, and the owned copy's end.
  void* (*toBase)(void*) = nullptr;
  void (*destroy)(void*) = nullptr;

  bool hasProperties = false;      // instance properties, its own or a base's
  PropertyKeys propertyKeys;       // the same, by their names in the lookup table
  // The body of the instances' __index once the class has properties, made by the class builder
  // for the class's type, and its number (dispatch.h).
  lua_CFunction index = nullptr;
  std::size_t indexBody = 0;
  std::deque<Function> functions;  // stable addresses: closures point at them
  std::deque<Property> properties;
  std::vector<MemberDoc> members;
  int metatable = LUA_NOREF;   // registry references
  int lookup = LUA_NOREF;
  int classTable = LUA_NOREF;
  int staticLookup = LUA_NOREF;
  int cacheMetatable = LUA_NOREF;  // of its proxies' member caches (detail/own_metatable.h)

  bool IsA(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base)
      if (c == other) return true;
    return false;
  }
};

struct Proxy {
  // Tells our userdata from other libraries' without a metatable lookup on every call (scripts
  // cannot write into a userdata, so the mark cannot be forged from Lua).
  static constexpr std::uint64_t kMark = 0x51'55'49'4c'4c'50'52'58;  // "QUILLPRX"
  std::uint64_t mark;
  const ClassInfo* cls;
  union {
    ObjectId id;   // host objects
    void* owned;   // other classes: the copy this userdata owns, as a pointer to `cls`'s type
  };
  // Classes with instance properties: the slow member reads counted towards a change of
  // metatable (detail/own_metatable.h).
  std::int32_t lean;
};

// The proxy at `index`, or null when the value is not one of ours. Inline: every bound call
// checks its self this way.
inline Proxy* ToProxy(lua_State* L, int index) {
  // Only full userdata have both an address and a length (light ones have length 0, strings
  // no address); the length keeps the mark read inside a smaller userdata of someone else's.
  // Inside the state's proxy arena a proxy's worth of bytes is there to read in any case.
  auto* proxy = static_cast<Proxy*>(lua_touserdata(L, index));
  if (!proxy) return nullptr;
  const ProxyArena* arena = HostState::Of(L)->proxies;
  if (!(arena && arena->Holds(proxy, sizeof(Proxy))) && lua_rawlen(L, index) != sizeof(Proxy)) return nullptr;
  return proxy->mark == Proxy::kMark ? proxy : nullptr;
}

// The __index of the instances of a class with properties, `cls`; null: the closure's upvalue
// names it. Its closure's upvalues are the class's lookup table and the ClassInfo.
int IndexInstance(lua_State* L, const ClassInfo* cls);

// The instance behind the proxy as a pointer to `target`'s type; null when the value is not a
// `target` or its object is gone. `destroyed` tells the two apart.
void* ToInstance(lua_State* L, int index, const ClassInfo* target, bool* destroyed = nullptr);

// Pushes a host object (nil for null), with its one userdata.
void PushObject(lua_State* L, Object* object);
// Pushes a new userdata owning `copy` (a pointer to `cls`'s type).
void PushOwned(lua_State* L, const ClassInfo* cls, void* copy);
// The host object at `index`, null for nil, a destroyed object or another value.
Object* ToObject(lua_State* L, int index);

// The script test for "absent or already destroyed": nil, or a host object whose handle no
// longer resolves.
bool IsNull(lua_State* L, int index);

// A type given as a script argument (generic loads, GetComponent): a class table such as
// engine.TextAsset, or its name ("engine.TextAsset" or "TextAsset"). Null when neither.
const ClassInfo* ToClass(lua_State* L, int index);

// How a value reads in an error message: its class name for our userdata, else the Lua type.
std::string TypeNameAt(lua_State* L, int index);

// Prepares a fresh state: the weak-valued cache of object proxies.
void OpenClassRuntime(lua_State* L);
// Keeps a new table in the registry under the light userdata `key`, its keys or values weak as
// `mode` ("k", "v") says.
void NewWeakRegistryTable(lua_State* L, const void* key, const char* mode);

// Used by the class builder: the class's tables (base members copied in), then its members.
void CreateClassTables(lua_State* L, ClassInfo* cls);
void BindMethod(lua_State* L, ClassInfo* cls, const Function* function);
void BindStatic(lua_State* L, const ClassInfo* cls, const Function* function);
void BindProperty(lua_State* L, ClassInfo* cls, const Property* property);
void BindEnum(lua_State* L, const ClassInfo* cls, const std::string& name,
              const std::vector<std::pair<std::string, lua_Integer>>& values);
// Puts the class table at its dotted global name, creating the tables on the way.
void PublishClass(lua_State* L, const ClassInfo* cls);

}  // namespace engine::lua
