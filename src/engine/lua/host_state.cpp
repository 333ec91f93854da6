/*
 * Keeps the native records of one Lua state: the registry references handed out as LuaRef, the
 * classes by type and name, and who uses which closure body. The constructor takes the next number
 * in the shared LuaRef::openHosts_ table and stores the host's address in the state's extra space,
 * where HostState::Of finds it. Host and slots point at each other, so whichever ends first has to
 * unlink itself from the other.
 */
#include "engine/lua/host_state.h"

#include "engine/lua/class_info.h"

namespace engine::lua {

LuaRef::Slot::~Slot() {
  if (host) host->Release(this);
}

HostState::HostState(lua_State* L) : L_(L), id_(static_cast<std::uint32_t>(LuaRef::openHosts_.size())) {
  LuaRef::openHosts_.push_back(1);
  *static_cast<HostState**>(lua_getextraspace(L)) = this;
}

HostState::~HostState() { Detach(); }

void HostState::Detach() {
  if (!L_) return;
  // Handles may outlive the host. Clearing slot->host keeps ~Slot from calling Release on it
  // later.
  for (LuaRef::Slot* slot : live_) {
    luaL_unref(L_, LUA_REGISTRYINDEX, slot->ref);
    slot->host = nullptr;
    slot->ref = LUA_NOREF;
  }
  live_.clear();
  // LuaRef copies its state and reference inline, so this flag is what makes those copies read as
  // empty.
  LuaRef::openHosts_[id_] = 0;
  L_ = nullptr;
}

LuaRef HostState::Reference(lua_State* from, int index) {
  LuaRef out;
  if (!L_ || lua_isnoneornil(from, index)) return out;
  lua_pushvalue(from, index);
  // luaL_ref pops from the stack of the state it is given, so a thread's copy moves over first.
  if (from != L_) lua_xmove(from, L_, 1);
  out.slot_ = std::make_shared<LuaRef::Slot>();
  out.slot_->host = this;
  out.slot_->ref = luaL_ref(L_, LUA_REGISTRYINDEX);
  live_.insert(out.slot_.get());
  out.L_ = L_;
  out.ref_ = out.slot_->ref;
  out.host_ = id_;
  return out;
}

void HostState::Release(LuaRef::Slot* slot) {
  if (L_) luaL_unref(L_, LUA_REGISTRYINDEX, slot->ref);
  live_.erase(slot);
  slot->host = nullptr;
}

void HostState::NoteClosureBody(std::size_t body, const void* owner) {
  if (body >= bodies_.size()) bodies_.resize(body + 1);
  Body& entry = bodies_[body];
  if (entry.shared || entry.only == owner) return;
  // A second owner marks the body shared for good: owners A, A, B, A leave `only` as A, A, null,
  // null.
  if (entry.only) {
    entry.only = nullptr;
    entry.shared = true;
  } else {
    entry.only = owner;
  }
}

ClassInfo* HostState::AddClass(std::unique_ptr<ClassInfo> info) {
  ClassInfo* raw = info.get();
  classes_.push_back(std::move(info));
  byType_[raw->type] = raw;
  byName_[raw->name] = raw;
  // The new class may be a deeper match for a type already cached under its base.
  byDynamicType_.clear();
  return raw;
}

const ClassInfo* HostState::FindClass(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const ClassInfo* HostState::FindClass(std::string_view name) const {
  if (auto it = byName_.find(name); it != byName_.end()) return it->second;
  // A short name ("TextAsset") matches when exactly one class carries it.
  const ClassInfo* found = nullptr;
  for (const auto& cls : classes_) {
    std::string_view full = cls->name;
    // "TextAsset" against "engine.TextAsset" tests position 16 - 9 - 1 = 6, the dot.
    if (full.size() > name.size() && full.ends_with(name) && full[full.size() - name.size() - 1] == '.') {
      if (found) return nullptr;
      found = cls.get();
    }
  }
  return found;
}

const ClassInfo* HostState::ClassOfObject(const Object* object) {
  std::type_index type = typeid(*object);
  if (auto it = byDynamicType_.find(type); it != byDynamicType_.end()) return it->second;
  const ClassInfo* best = FindClass(type);
  if (!best) {
    // An unregistered subclass reads as its deepest registered base.
    for (const auto& cls : classes_)
      if (cls->isObject && cls->isInstance(object) && (!best || cls->depth > best->depth)) best = cls.get();
  }
  if (best) byDynamicType_[type] = best;
  return best;
}

}  // namespace engine::lua
