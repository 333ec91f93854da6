#pragma once
// A class's instance properties by the address of their name as Lua keeps it. Lua interns
// short strings, so every key equal to a short property name is those very bytes; the class's
// lookup table holds the name as a key for the state's life, so no other string can take its
// address. A property read then finds its getter without a table lookup. Long names are not
// interned and are never found here: those reads, and every other member, take the lookup
// table.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::lua {

struct Property;

class PropertyKeys {
 public:
  // The property whose name's bytes in Lua are at `key`, or null.
  const Property* Find(const char* key) const {
    if (!key || slots_.empty()) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & mask_) {
      if (slots_[i].key == key) return slots_[i].property;
      if (!slots_[i].key) return nullptr;
    }
  }
  // `key` is what lua_pushstring returned for the name that the lookup table keeps.
  void Add(const char* key, const Property* property);
  // The name no longer stands for a property (a method took it).
  void Remove(const char* key);

  // Whether the key of a member read may be taken with lua_tostring, which turns a number key into
  // its text in place: while no member of the class is named like the text of a number, the
  // lookup answers the text as it answers the number (nothing).
  bool NumbersReadAsText() const { return !numberNamed_; }
  // Called with the name of every instance member the class gets.
  void NoteMemberName(lua_State* L, const char* name);

 private:
  struct Slot {
    const char* key = nullptr;
    const Property* property = nullptr;
  };

  std::size_t Home(const char* key) const {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15u) >> 40) & mask_;
  }
  void Rebuild();

  std::vector<Slot> entries_;
  std::vector<Slot> slots_;  // open addressing, at most half full; empty while there is none
  std::size_t mask_ = 0;
  bool numberNamed_ = false;
};

}  // namespace engine::lua
