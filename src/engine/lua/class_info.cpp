/*
 * Builds the Lua tables through which scripts reach bound C++ classes, and carries instances
 * across as Proxy userdata. OpenClassRuntime has to run first, since PushObject relies on its
 * cache; CreateClassTables then makes a class's tables and keeps them as registry references,
 * which the Bind functions fill and PublishClass exposes by name. Lookup tables hold methods as
 * functions and properties as light userdata, so a value's Lua type tells which it is. Reads and
 * writes on instances end in a Property's getter or setter, and C++ errors there are thrown inside
 * Trampoline.
 */
#include "engine/lua/class_info.h"

#include <fmt/format.h>

#include "engine/lua/detail/own_metatable.h"
#include "engine/lua/dispatch.h"
#include "engine/lua/failure.h"
#include "engine/lua/host_state.h"
#include "engine/lua/self_check.h"

namespace engine::lua {
namespace {

// Addresses used as unique registry and metatable keys.
char kClassKey;
// Registry key of the table from CacheKey to proxy. Its values are weak, so the cache alone keeps
// no proxy alive.
char kObjectCache;

// Cuts at the last dot, since class names contain dots themselves: "engine.GameObject.SetActive"
// gives "SetActive". A name without a dot comes back whole.
std::string ShortName(const std::string& qualified) {
  std::size_t dot = qualified.rfind('.');
  return dot == std::string::npos ? qualified : qualified.substr(dot + 1);
}

// The slot index in the low bits: Lua hashes an integer key by its low bits, so keys that
// differ only above them (the generation) would all share one chain.
lua_Integer CacheKey(ObjectId id) {
  // Widened before the shift so that the generation lands above bit 31: generation 2 with index 5
  // gives 8589934592 + 5 = 8589934597.
  return static_cast<lua_Integer>((static_cast<std::uint64_t>(id.generation) << 32) | id.index);
}

std::string DescribeArgs(lua_State* L, int first, int count) {
  std::string out = "(";
  for (int i = 0; i < count; ++i) out += (i ? ", " : "") + TypeNameAt(L, first + i);
  return out + ")";
}

// The first overload that fits, in the order they were added, or null. A lone overload is taken on
// its argument count alone, which leaves a wrong type to be reported by the conversion of that
// argument.
const Overload* Choose(const Function& fn, lua_State* L, int first, int count) {
  for (const Overload& o : fn.overloads) {
    if (count < o.minArgs || count > o.maxArgs) continue;
    if (fn.overloads.size() == 1 || o.matches(L, first, count)) return &o;
  }
  return nullptr;
}

// Leaves the stack as it was. The key is copied before `lookup` is used, so `lookup` must be an
// absolute index or an upvalue index; a relative one would be off by one.
const Property* LookUpProperty(lua_State* L, int lookup, int key) {
  lua_pushvalue(L, key);
  bool found = lua_rawget(L, lookup) == LUA_TLIGHTUSERDATA;
  auto* property = found ? static_cast<const Property*>(lua_touserdata(L, -1)) : nullptr;
  lua_pop(L, 1);
  return property;
}

// Only real strings are read as text, because lua_tostring would change a number in place on the
// stack. Other keys appear by type, so a write to obj[3] is reported as 'number'.
std::string KeyText(lua_State* L, int index) {
  return lua_type(L, index) == LUA_TSTRING ? lua_tostring(L, index) : TypeNameAt(L, index);
}

}  // namespace

// Upvalue 1 is the class's lookup table, 2 the ClassInfo.
// The VM calls it with the instance and the key. A property is found by its key's address
// (property_keys.h); any other key on top is replaced by the member from the lookup table. Either
// way the result is read from the top (a call made otherwise through the debug library reads the
// member of its last argument, or nil).
int IndexInstance(lua_State* L, const ClassInfo* cls) {
  // A null `cls` means the class could not be told from the C function alone, as when several
  // classes share it; the closure's own upvalue settles it.
  if (!cls) cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
  const PropertyKeys& keys = cls->propertyKeys;
  // lua_tostring turns a number key into its text; while no member is named like a number, the
  // text reads what the number reads: nothing.
  const Property* property = nullptr;
  if (keys.NumbersReadAsText() || lua_type(L, -1) == LUA_TSTRING) property = keys.Find(lua_tostring(L, -1));
  if (!property) {
    // Reached when the key search gave no property. Light userdata found here is a property all
    // the same and takes the same path to its getter.
    switch (lua_rawget(L, lua_upvalueindex(1))) {  // instance, member
      case LUA_TLIGHTUSERDATA:
        break;
      case LUA_TFUNCTION:
        if (Proxy* proxy = ToProxy(L, 1); proxy && proxy->cls == cls) NoteMethodLookup(L, 1, proxy);
        return 1;
      default:
        return 1;  // nil
    }
    property = static_cast<const Property*>(lua_touserdata(L, -1));
  }
  // A property read weighs against the method lookups that would switch the metatable.
  Proxy* proxy = ToProxy(L, 1);
  // The count stops at 0, where a new proxy starts, so a long run of property reads builds up no
  // debt against later method lookups.
  if (proxy && proxy->lean > 0) --proxy->lean;
  // The getter's value goes on top of the property slot and is the one result.
  return Trampoline(L, [&] { return property->get(L, SelfOf(L, proxy, 1, property->owner, property->name)); });
}

namespace {

// Without properties, __index is the lookup table itself and Lua resolves members without calling
// C. Once there is one, a function is needed, or scripts would receive the raw light userdata.
// Both indexes must be absolute, since values are pushed before they are used.
void SetInstanceIndex(lua_State* L, int metatable, int lookup, const ClassInfo* cls) {
  if (cls->hasProperties) {
    lua_pushvalue(L, lookup);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
    HostState::Of(L)->NoteClosureBody(cls->indexBody, cls);
    lua_pushcclosure(L, cls->index, 2);
  } else {
    lua_pushvalue(L, lookup);
  }
  lua_setfield(L, metatable, "__index");  // a table without a metatable: cannot raise
}

// Called with the instance, key and value at 1, 2 and 3. Userdata has no fields of its own, so
// each assignment to an instance comes here. A method's name finds a function rather than light
// userdata and so counts as no property.
int InstanceNewIndex(lua_State* L) {
  const Property* property = LookUpProperty(L, lua_upvalueindex(1), 2);
  auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2)));
  return Trampoline(L, [&] {
    if (!property) throw LuaError(fmt::format("cannot set '{}': {} has no such property", KeyText(L, 2), cls->name));
    if (!property->set) throw LuaError(fmt::format("'{}' is read-only", property->name));
    try {
      property->set(L, SelfOf(L, 1, property->owner, property->name), 3);
    } catch (const ArgTypeError& e) {
      // Names the property instead of an argument number, since the value's stack position would
      // mean nothing to a script.
      throw LuaError(fmt::format("bad value for '{}' ({} expected, got {})", property->name, e.expected, e.got));
    }
    return 0;
  });
}

int InstanceToString(lua_State* L) {
  Proxy* proxy = ToProxy(L, 1);
  if (!proxy) return 0;
  if (!proxy->cls->isObject) {
    lua_pushfstring(L, "%s: %p", proxy->cls->name.c_str(), proxy->owned);
    return 1;
  }
  // Resolved at each call, so a proxy that outlives its object still prints, as "destroyed" and
  // the class name.
  Object* object = Object::Resolve(proxy->id);
  return Trampoline(L, [&] {
    std::string text = object ? fmt::format("{} ({})", object->name(), proxy->cls->name)
                              : fmt::format("destroyed {}", proxy->cls->name);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
  });
}

// Installed just for classes that are not objects, whose proxies own a heap copy; object proxies
// hold an id and have nothing to free. Clearing the pointer makes a second call do nothing.
int InstanceGc(lua_State* L) {
  Proxy* proxy = ToProxy(L, 1);
  if (proxy && proxy->owned && proxy->cls->destroy) {
    proxy->cls->destroy(proxy->owned);
    proxy->owned = nullptr;
  }
  return 0;
}

// Class tables: upvalue 1 is the static lookup table.
int StaticIndex(lua_State* L) {
  // Static functions and enums sit in the class table itself, so Lua finds them without this call.
  // What arrives here is a static property or an unknown name, which reads as nil.
  const Property* property = LookUpProperty(L, lua_upvalueindex(1), 2);
  if (!property) return 0;
  return Trampoline(L, [&] { return property->get(L, nullptr); });
}

int StaticNewIndex(lua_State* L) {
  const Property* property = LookUpProperty(L, lua_upvalueindex(1), 2);
  if (!property) {
    // Scripts may add their own members to a class table.
    lua_settop(L, 3);
    // A raw store, since an ordinary one would call this metamethod again. The table now has the
    // key, so later writes to it no longer come here.
    lua_rawset(L, 1);
    return 0;
  }
  return Trampoline(L, [&] {
    if (!property->set) throw LuaError(fmt::format("'{}' is read-only", property->name));
    try {
      property->set(L, nullptr, 3);
    } catch (const ArgTypeError& e) {
      throw LuaError(fmt::format("bad value for '{}' ({} expected, got {})", property->name, e.expected, e.got));
    }
    return 0;
  });
}

// A bound function's closure: its one overload's own body while it has one.
void PushClosure(lua_State* L, const Function* function) {
  const Overload* only = function->overloads.size() == 1 ? &function->overloads.front() : nullptr;
  // The closure keeps this address, so the Function must neither move nor be freed while the state
  // can call it.
  lua_pushlightuserdata(L, const_cast<Function*>(function));
  if (only && only->dispatch) {
    HostState::Of(L)->NoteClosureBody(only->body, function);
    lua_pushcclosure(L, only->dispatch, 1);
  } else {
    lua_pushcclosure(L, Dispatch, 1);
  }
}

// Pops the `upvalues` values on top into the closure. A relative `table` is read after that, so -2
// means the table directly below those values.
void SetClosure(lua_State* L, int table, const char* key, lua_CFunction fn, int upvalues) {
  lua_pushcclosure(L, fn, upvalues);
  lua_setfield(L, table, key);  // a fresh table without a metatable: cannot raise
}

}  // namespace

void NoOverload(const Function& fn, lua_State* L, int first, int count) {
  std::string candidates;
  for (const Overload& o : fn.overloads) candidates += (candidates.empty() ? "" : ", ") + o.params;
  throw LuaError(fmt::format("no overload of '{}' takes {}; candidates: {}", fn.name, DescribeArgs(L, first, count),
                             candidates));
}

// Must be called from within a catch block, because the bare throw needs a current exception;
// without one the program terminates.
void Rethrow(const Function& fn, int first) {
  try {
    throw;
  } catch (const ArgTypeError& e) {
    // Turns a stack index into the script's count, which leaves out self: with self at 1 and
    // `first` 2, a bad value at index 3 is argument #2.
    throw LuaError(fmt::format("bad argument #{} to '{}' ({} expected, got {})", e.index - first + 1, fn.name,
                               e.expected, e.got));
  } catch (const LuaError&) {
    // Passed on as it is, ahead of the std::exception case that puts the function's name in front.
    throw;
  } catch (const std::exception& e) {
    throw LuaError(fmt::format("{}: {}", fn.name, e.what()));
  }
}

// One counter for the whole process, not one per Lua state: 0, 1, 2 and so on, with no number
// given twice.
std::size_t NextClosureBody() {
  static std::size_t next = 0;
  return next++;
}

// The general body, for functions without a body of their own. It reads the overload list at each
// call, so overloads added after binding are seen.
int Dispatch(lua_State* L) {
  auto* fn = static_cast<const Function*>(lua_touserdata(L, lua_upvalueindex(1)));
  return Trampoline(L, [&] {
    return Invoke(
        *fn, L, [&](int first, int count) { return Choose(*fn, L, first, count); },
        [&](const Overload& chosen, void* self, int first) { return chosen.call(L, self, first); });
  });
}

// Always throws. Calling obj.SetActive(true) with a dot puts the boolean where self belongs, so
// the message says "got boolean".
void BadSelf(lua_State* L, int index, const ClassInfo* cls, const std::string& member, bool destroyed) {
  if (destroyed) throw LuaError(fmt::format("{}: the {} has been destroyed", member, cls->name));
  throw LuaError(fmt::format("{} needs a {} as self, got {} (call methods with ':')", member, cls->name,
                             TypeNameAt(L, index)));
}

// Gives a pointer already adjusted to `target`'s type, or null for a wrong type as well as a
// destroyed object. Only the second sets `destroyed`, and nothing here clears it, so the caller
// must start it at false.
void* ToInstance(lua_State* L, int index, const ClassInfo* target, bool* destroyed) {
  Proxy* proxy = ToProxy(L, index);
  if (!proxy || !proxy->cls->IsA(target)) return nullptr;
  if (proxy->cls->isObject) {
    Object* object = Object::Resolve(proxy->id);
    if (!object) {
      if (destroyed) *destroyed = true;
      return nullptr;
    }
    return target->fromObject(object);
  }
  void* pointer = proxy->owned;
  // Each step converts the pointer by one level, because a base part may lie at another address
  // than the whole. With C derived from B and B from A, reaching A takes two steps. The IsA test
  // above ensures that the walk meets `target`.
  for (const ClassInfo* c = proxy->cls; c != target; c = c->base) pointer = c->toBase(pointer);
  return pointer;
}

Object* ToObject(lua_State* L, int index) {
  Proxy* proxy = ToProxy(L, index);
  return proxy && proxy->cls->isObject ? Object::Resolve(proxy->id) : nullptr;
}

// A destroyed object counts as null although its proxy is still a userdata; an instance owned by
// Lua does not.
bool IsNull(lua_State* L, int index) {
  if (lua_isnoneornil(L, index)) return true;
  Proxy* proxy = ToProxy(L, index);
  return proxy && proxy->cls->isObject && !Object::Resolve(proxy->id);
}

// Pushes one value, nil for a null object or one without an id. While an object's proxy is alive
// the same userdata is pushed again, so scripts can compare objects and use them as table keys.
void PushObject(lua_State* L, Object* object) {
  if (!object || !object->id()) {
    lua_pushnil(L);
    return;
  }
  const ClassInfo* cls = HostState::Of(L)->ClassOfObject(object);
  if (!cls) throw LuaError(fmt::format("no bound class for the object '{}'", object->name()));
  lua_Integer key = CacheKey(object->id());
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kObjectCache);  // cache
  // A collected proxy has left nil here. The generation in the key keeps a new object in a reused
  // slot from getting the old one's proxy.
  if (lua_rawgeti(L, -1, key) == LUA_TUSERDATA) {     // cache, proxy
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  auto* proxy = static_cast<Proxy*>(lua_newuserdata(L, sizeof(Proxy)));  // cache, proxy
  *proxy = Proxy{Proxy::kMark, cls, {.id = object->id()}, 0};
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
  lua_setmetatable(L, -2);
  // One copy goes into the cache, the other stays as the result.
  lua_pushvalue(L, -1);
  lua_rawseti(L, -3, key);
  lua_remove(L, -2);  // proxy
}

// Takes ownership of `copy`, which InstanceGc frees through the class's destroy. The proxy is
// filled before it gets its metatable, so the finalizer cannot meet unset fields.
void PushOwned(lua_State* L, const ClassInfo* cls, void* copy) {
  auto* proxy = static_cast<Proxy*>(lua_newuserdata(L, sizeof(Proxy)));
  *proxy = Proxy{Proxy::kMark, cls, {.owned = copy}, 0};
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
  lua_setmetatable(L, -2);
}

// Accepts a class name or a class table. Any other table gives null: either it has no metatable,
// or that metatable holds nothing under kClassKey.
const ClassInfo* ToClass(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING) return HostState::Of(L)->FindClass(std::string_view(lua_tostring(L, index)));
  if (lua_type(L, index) != LUA_TTABLE || !lua_getmetatable(L, index)) return nullptr;
  lua_rawgetp(L, -1, &kClassKey);
  auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
  lua_pop(L, 2);
  return cls;
}

std::string TypeNameAt(lua_State* L, int index) {
  if (Proxy* proxy = ToProxy(L, index)) return proxy->cls->name;
  return lua_typename(L, lua_type(L, index));
}

void NewWeakRegistryTable(lua_State* L, const void* key, const char* mode) {
  lua_newtable(L);           // table
  lua_createtable(L, 0, 1);  // table, mt
  lua_pushstring(L, mode);
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_rawsetp(L, LUA_REGISTRYINDEX, key);
}

// Once per state: a second call would replace the object cache, and live objects would then get
// second proxies.
void OpenClassRuntime(lua_State* L) {
  NewWeakRegistryTable(L, &kObjectCache, "v");
  OpenOwnMetatables(L);
}

// The base's own tables must exist by now. Its instance members are copied at this moment, so
// those bound to the base later do not reach this class. `cls` is stored in closures and must keep
// its address.
void CreateClassTables(lua_State* L, ClassInfo* cls) {
  lua_newtable(L);  // lookup
  if (cls->base) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->base->lookup);  // lookup, base lookup
    lua_pushnil(L);
    while (lua_next(L, -2)) {  // lookup, base lookup, key, value
      // lua_next needs the key again, so a copy goes under the value: lookup, base lookup, key,
      // key, value. The raw set at -5 takes the upper two and leaves the key for the next round.
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, -5);
    }
    lua_pop(L, 1);
  }
  int lookup = lua_gettop(L);

  // Inherited before __index is chosen below, because copied properties need the function form
  // even if this class adds none.
  cls->hasProperties = cls->base && cls->base->hasProperties;
  if (cls->base) cls->propertyKeys = cls->base->propertyKeys;

  // Sized for its entries up front and __index put in first, so that __index keeps its main slot:
  // every member read looks it up.
  lua_createtable(L, 0, 6);  // lookup, metatable
  int mt = lua_gettop(L);
  SetInstanceIndex(L, mt, lookup, cls);
  CreateCacheMetatable(L, cls, lookup);
  lua_pushvalue(L, lookup);
  lua_pushlightuserdata(L, cls);
  SetClosure(L, mt, "__newindex", InstanceNewIndex, 2);
  SetClosure(L, mt, "__tostring", InstanceToString, 0);
  // Lua marks a userdata for finalizing only if __gc is present when the metatable is set, so it
  // has to be here before the first instance.
  if (!cls->isObject) SetClosure(L, mt, "__gc", InstanceGc, 0);
  lua_pushstring(L, cls->name.c_str());
  lua_setfield(L, mt, "__name");
  lua_pushstring(L, cls->name.c_str());
  lua_setfield(L, mt, "__metatable");  // scripts see the name, not the table

  // The static side starts empty: unlike instance members, the base's statics are not copied.
  lua_newtable(L);  // lookup, metatable, class table
  lua_newtable(L);  // ..., class table, static lookup
  lua_newtable(L);  // ..., class table, static lookup, class metatable
  lua_pushvalue(L, -2);
  SetClosure(L, -2, "__index", StaticIndex, 1);
  lua_pushvalue(L, -2);
  SetClosure(L, -2, "__newindex", StaticNewIndex, 1);
  lua_pushstring(L, cls->name.c_str());
  lua_setfield(L, -2, "__metatable");
  lua_pushlightuserdata(L, cls);
  lua_rawsetp(L, -2, &kClassKey);
  lua_setmetatable(L, -3);  // lookup, metatable, class table, static lookup

  // luaL_ref pops the top value, so the references are taken in the reverse of the order of
  // pushing; swapping two lines would silently swap the tables.
  cls->staticLookup = luaL_ref(L, LUA_REGISTRYINDEX);
  cls->classTable = luaL_ref(L, LUA_REGISTRYINDEX);
  cls->metatable = luaL_ref(L, LUA_REGISTRYINDEX);
  cls->lookup = luaL_ref(L, LUA_REGISTRYINDEX);
}

void BindMethod(lua_State* L, ClassInfo* cls, const Function* function) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->lookup);
  const char* key = lua_pushstring(L, ShortName(function->name).c_str());
  cls->propertyKeys.NoteMemberName(L, key);
  // IndexInstance asks the property keys first, so an inherited property of this name would
  // otherwise still hide the method.
  cls->propertyKeys.Remove(key);
  PushClosure(L, function);
  lua_rawset(L, -3);
  lua_pop(L, 1);
  ForgetOwnMetatables(L, cls);
}

// Stored in the class table itself, so a call finds the function directly and never passes through
// StaticIndex.
void BindStatic(lua_State* L, const ClassInfo* cls, const Function* function) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTable);
  lua_pushstring(L, ShortName(function->name).c_str());
  PushClosure(L, function);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

void BindProperty(lua_State* L, ClassInfo* cls, const Property* property) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, property->isStatic ? cls->staticLookup : cls->lookup);  // lookup
  const char* key = lua_pushstring(L, ShortName(property->name).c_str());
  if (!property->isStatic) {
    cls->propertyKeys.NoteMemberName(L, key);
    cls->propertyKeys.Add(key, property);
  }
  // Lua keeps only the address, so the Property must stay in place as long as the state uses it.
  lua_pushlightuserdata(L, const_cast<Property*>(property));
  lua_rawset(L, -3);
  // The first instance property replaces the plain lookup table in __index with the function, also
  // for instances that already exist, since they share this metatable.
  if (!property->isStatic && !cls->hasProperties) {
    cls->hasProperties = true;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);  // lookup, metatable
    SetInstanceIndex(L, lua_gettop(L), lua_gettop(L) - 1, cls);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  if (!property->isStatic) ForgetOwnMetatables(L, cls);
}

// An enum becomes an ordinary table in the class table: Horizontal 0 and Vertical 1 under "Axis"
// read as Axis.Horizontal and Axis.Vertical. If a key is repeated, the last value stays.
void BindEnum(lua_State* L, const ClassInfo* cls, const std::string& name,
              const std::vector<std::pair<std::string, lua_Integer>>& values) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTable);
  lua_createtable(L, 0, static_cast<int>(values.size()));
  for (const auto& [key, value] : values) {
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key.c_str());
  }
  lua_pushstring(L, name.c_str());
  // lua_rawset wants the key below the value, so the name moves under the finished table.
  lua_insert(L, -2);
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

// Walks the dotted name from the globals, with the current table on top at each turn.
// "engine.GameObject" finds or creates the global table `engine` and puts the class table in it as
// GameObject; a name without dots becomes a global. Existing tables are reused, so classes can
// share a prefix.
void PublishClass(lua_State* L, const ClassInfo* cls) {
  lua_pushglobaltable(L);
  std::string_view rest = cls->name;
  for (std::size_t dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
    std::string part(rest.substr(0, dot));
    rest.remove_prefix(dot + 1);
    lua_pushlstring(L, part.data(), part.size());
    int type = lua_rawget(L, -2);
    if (type == LUA_TNIL) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushlstring(L, part.data(), part.size());
      lua_pushvalue(L, -2);
      // The new table is stored in its parent and one reference stays on top, as if it had been
      // found.
      lua_rawset(L, -4);
    } else if (type != LUA_TTABLE) {
      // Drops the value and its parent, so the stack is as it was on entry when the error is
      // thrown.
      lua_pop(L, 2);
      throw LuaError(fmt::format("cannot publish {}: '{}' is not a table", cls->name, part));
    }
    lua_remove(L, -2);
  }
  lua_pushlstring(L, rest.data(), rest.size());
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->classTable);
  // Replaces whatever was under the last part of the name, without a check.
  lua_rawset(L, -3);
  lua_pop(L, 1);
}

}  // namespace engine::lua
