/*
 * Maintains the address-keyed table that Find probes. The plain list entries_ is the source, and
 * Add and Remove rebuild slots_ from it, so removal leaves no gap that would cut a probe short.
 */
#include "engine/lua/property_keys.h"

#include <algorithm>
#include <cstring>

namespace engine::lua {

void PropertyKeys::Add(const char* key, const Property* property) {
  auto same = std::find_if(entries_.begin(), entries_.end(), [&](const Slot& e) { return e.key == key; });
  if (same != entries_.end()) {
    same->property = property;
  } else {
    entries_.push_back({key, property});
  }
  Rebuild();
}

void PropertyKeys::Remove(const char* key) {
  if (std::erase_if(entries_, [&](const Slot& e) { return e.key == key; })) Rebuild();
}

void PropertyKeys::NoteMemberName(lua_State* L, const char* name) {
  // On success the converted number is pushed, hence the pop.
  if (lua_stringtonumber(L, name)) {
    lua_pop(L, 1);
    numberNamed_ = true;
  }
  // What a number that is not finite reads as.
  for (const char* text : {"inf", "-inf", "nan", "-nan"})
    if (std::strcmp(name, text) == 0) numberNamed_ = true;
}

void PropertyKeys::Rebuild() {
  slots_.clear();
  mask_ = 0;
  if (entries_.empty()) return;
  // A power of two, so the mask can wrap indices, and at least twice the entries: 3 entries give 8
  // slots. The free slots end Find's probe.
  std::size_t size = 4;
  while (size < 2 * entries_.size()) size *= 2;
  slots_.assign(size, Slot{});
  mask_ = size - 1;
  for (const Slot& e : entries_) {
    std::size_t i = Home(e.key);
    while (slots_[i].key) i = (i + 1) & mask_;
    slots_[i] = e;
  }
}

}  // namespace engine::lua
