#pragma once
// A dictionary from name to value that iterates in insertion order, as the registry and the
// asset loader visit their lists. Lookups, inserts and removals are constant time, so lists that
// hold thousands of entries cost nothing in a step that does not walk them. Each key is stored
// once, in its item; the index looks at it there (a list never moves its items).
//
// The index is one flat table, probed linearly and at most half full, of each item's hash and
// place: an insert allocates nothing beyond the item, and a look-up reads one slot and the key.
// A `DictKey` carries its name's hash, so that asking several dictionaries about one name (the
// registry's lists) hashes it once.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quill {

class DictKey {
 public:
  explicit DictKey(std::string_view name) : name_(name), hash_(std::hash<std::string_view>{}(name)) {}
  std::string_view name() const { return name_; }

 private:
  template <class V>
  friend class OrderedDict;

  std::string_view name_;
  std::size_t hash_;
};

template <class V>
class OrderedDict {
 public:
  using Item = std::pair<const std::string, V>;
  using iterator = typename std::list<Item>::iterator;
  using const_iterator = typename std::list<Item>::const_iterator;

  OrderedDict() = default;
  // A copy's index would look at the other's items; moving keeps the items where they are.
  OrderedDict(const OrderedDict&) = delete;
  OrderedDict& operator=(const OrderedDict&) = delete;
  OrderedDict(OrderedDict&&) noexcept = default;
  OrderedDict& operator=(OrderedDict&&) noexcept = default;

  V* Find(const DictKey& key) {
    const std::size_t at = SlotOf(key);
    return at == kNone ? nullptr : &slots_[at].item->second;
  }
  V* Find(std::string_view key) { return Find(DictKey(key)); }
  bool Contains(const DictKey& key) const { return SlotOf(key) != kNone; }
  bool Contains(std::string_view key) const { return Contains(DictKey(key)); }
  // False, leaving the entry as it was, when the key is present already.
  bool Insert(const DictKey& key, V value) {
    if (SlotOf(key) != kNone) return false;
    if ((items_.size() + 1) * 2 > slots_.size()) Grow();
    items_.emplace_back(std::string(key.name()), std::move(value));
    Place(Slot{key.hash_ | kUsed, std::prev(items_.end())});
    return true;
  }
  bool Insert(const std::string& key, V value) { return Insert(DictKey(key), std::move(value)); }
  bool Erase(const DictKey& key) {
    const std::size_t at = SlotOf(key);
    if (at == kNone) return false;
    const iterator item = slots_[at].item;
    Vacate(at);
    items_.erase(item);
    return true;
  }
  bool Erase(std::string_view key) { return Erase(DictKey(key)); }
  // The table keeps its size: a cleared list is usually filled again as far.
  void Clear() {
    items_.clear();
    std::fill(slots_.begin(), slots_.end(), Slot{});
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  // `tag` is the hash with the top bit set, 0 in a free slot.
  struct Slot {
    std::size_t tag = 0;
    iterator item{};
  };
  static constexpr std::size_t kUsed = ~(~std::size_t{0} >> 1);
  static constexpr std::size_t kNone = ~std::size_t{0};

  std::size_t Mask() const { return slots_.size() - 1; }

  std::size_t SlotOf(const DictKey& key) const {
    if (slots_.empty()) return kNone;
    const std::size_t tag = key.hash_ | kUsed;
    for (std::size_t at = tag & Mask();; at = (at + 1) & Mask()) {
      const Slot& slot = slots_[at];
      if (slot.tag == 0) return kNone;
      if (slot.tag == tag && slot.item->first == key.name()) return at;
    }
  }

  void Place(const Slot& slot) {
    std::size_t at = slot.tag & Mask();
    while (slots_[at].tag != 0) at = (at + 1) & Mask();
    slots_[at] = slot;
  }

  void Grow() {
    const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.empty() ? 16 : slots_.size() * 2));
    for (const Slot& slot : old)
      if (slot.tag != 0) Place(slot);
  }

  // Frees slot `at` and moves back each later slot of its run that may then be found earlier,
  // so that no probe meets a gap before its key.
  void Vacate(std::size_t at) {
    for (std::size_t next = (at + 1) & Mask(); slots_[next].tag != 0; next = (next + 1) & Mask()) {
      const std::size_t home = slots_[next].tag & Mask();
      // `next` stays when its home lies cyclically in (at, next].
      const bool stays = at < next ? (home > at && home <= next) : (home > at || home <= next);
      if (!stays) {
        slots_[at] = slots_[next];
        at = next;
      }
    }
    slots_[at] = Slot{};
  }

  std::list<Item> items_;
  std::vector<Slot> slots_;
};

}  // namespace Quill
