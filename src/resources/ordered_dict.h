#pragma once
// A dictionary from name to value that iterates in insertion order, as the registry and the
// asset loader visit their lists. Lookups, inserts and removals are constant time, so lists that
// hold thousands of entries cost nothing in a step that does not walk them. Each key is stored
// once, in its item; the index looks at it there (a list never moves its items).
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Quill {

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

  V* Find(std::string_view key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &it->second->second;
  }
  bool Contains(std::string_view key) const { return index_.count(key) > 0; }
  // False, leaving the entry as it was, when the key is present already.
  bool Insert(const std::string& key, V value) {
    auto at = index_.find(key);
    if (at != index_.end()) return false;
    items_.emplace_back(key, std::move(value));
    auto item = std::prev(items_.end());
    index_.emplace_hint(at, item->first, item);
    return true;
  }
  bool Erase(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const iterator item = it->second;
    index_.erase(it);  // before the item that holds its key
    items_.erase(item);
    return true;
  }
  void Clear() {
    items_.clear();
    index_.clear();
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  std::list<Item> items_;
  std::unordered_map<std::string_view, iterator> index_;
};

}  // namespace Quill
