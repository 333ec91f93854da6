#include "engine/lua/extension.h"

#include <algorithm>
#include <vector>

namespace engine::lua {
namespace {

std::vector<ScriptExtension>& Extensions() {
  static auto* extensions = new std::vector<ScriptExtension>();
  return *extensions;
}

// The registry table of the extensions a state has had, by name.
char kApplied;

// Whether `cls` has a member `name` that an extension of `target` must leave: one that `cls`
// or a class between it and `target` declares. A method inherited from above `target` (an
// extension of a base, say) gives way.
bool KeepsMember(lua_State* L, const ClassInfo* cls, const ClassInfo* target, const std::string& name) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, cls->lookup);
  lua_pushstring(L, name.c_str());
  lua_rawget(L, -2);  // lookup, member
  bool keep = !lua_isnil(L, -1);
  if (lua_iscfunction(L, -1) && lua_getupvalue(L, -1, 1)) {  // lookup, member, function
    const auto* fn = static_cast<const Function*>(lua_touserdata(L, -1));
    keep = !(fn && fn->self && fn->self != target && target->IsA(fn->self));
    lua_pop(L, 1);
  }
  lua_pop(L, 2);
  return keep;
}

}  // namespace

void AddExtensionMethod(lua_State* L, ClassInfo* target, const std::string& name, Overload overload) {
  target->members.push_back({name, MemberKind::Method, overload.params + (overload.results.empty() ? "" : " -> " + overload.results)});
  const std::string qualified = target->name + "." + name;
  for (Function& f : target->functions) {
    if (f.name == qualified && f.self == target) {
      f.overloads.push_back(std::move(overload));
      return;
    }
  }
  Function& fn = target->functions.emplace_back();
  fn.name = qualified;
  fn.self = target;
  fn.overloads.push_back(std::move(overload));
  for (const auto& cls : HostState::Of(L)->classes())
    if (cls->IsA(target) && !KeepsMember(L, cls.get(), target, name)) BindMethod(L, cls.get(), &fn);
}

void AddScriptExtension(ScriptExtension extension) {
  RemoveScriptExtension(extension.name);
  Extensions().push_back(std::move(extension));
}

void RemoveScriptExtension(const std::string& name) {
  std::erase_if(Extensions(), [&](const ScriptExtension& e) { return e.name == name; });
}

void ApplyExtensions(ScriptHost& host) {
  if (!host.isOpen()) return;
  lua_State* L = host.state();
  HostState* state = HostState::Of(L);
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kApplied) != LUA_TTABLE) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kApplied);
  }
  // By name, so that overloads come in the same order whatever order the program started in.
  std::vector<const ScriptExtension*> pending;
  for (const ScriptExtension& e : Extensions()) pending.push_back(&e);
  std::sort(pending.begin(), pending.end(), [](auto* a, auto* b) { return a->name < b->name; });
  for (const ScriptExtension* e : pending) {
    if (lua_getfield(L, -1, e->name.c_str()) != LUA_TNIL) {
      lua_pop(L, 1);
      continue;
    }
    lua_pop(L, 1);
    auto* target = const_cast<ClassInfo*>(state->FindClass(e->type));
    if (!target) continue;
    e->apply(L, target);
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, e->name.c_str());
  }
  lua_pop(L, 1);
}

}  // namespace engine::lua
