#pragma once
// A dictionary from name to value that iterates in insertion order, as the registry and the
// asset loader visit their lists. Lookups, inserts and removals are constant time, so lists that
// hold thousands of entries cost nothing in a step that does not walk them. Each key is stored
// once, in its item; the index looks at it there (a list never moves its items).
//
// A `DictKey` carries its name's hash, so that asking several dictionaries about one name (the
// registry's lists) hashes it once.
#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Quill {

class DictKey {
 public:
  explicit DictKey(std::string_view name) : name_(name), hash_(std::hash<std::string_view>{}(name)) {}
  std::string_view name() const { return name_; }

 private:
  template <class V>
  friend class OrderedDict;
  DictKey(std::string_view name, std::size_t hash) : name_(name), hash_(hash) {}
  struct Hash {
    std::size_t operator()(const DictKey& key) const { return key.hash_; }
  };
  struct Equal {
    bool operator()(const DictKey& a, const DictKey& b) const { return a.hash_ == b.hash_ && a.name_ == b.name_; }
  };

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
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &it->second->second;
  }
  V* Find(std::string_view key) { return Find(DictKey(key)); }
  bool Contains(const DictKey& key) const { return index_.count(key) > 0; }
  bool Contains(std::string_view key) const { return Contains(DictKey(key)); }
  // False, leaving the entry as it was, when the key is present already.
  bool Insert(const DictKey& key, V value) {
    if (index_.count(key) > 0) return false;
    items_.emplace_back(std::string(key.name()), std::move(value));
    auto item = std::prev(items_.end());
    index_.emplace(DictKey(item->first, key.hash_), item);
    return true;
  }
  bool Insert(const std::string& key, V value) { return Insert(DictKey(key), std::move(value)); }
  bool Erase(const DictKey& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const iterator item = it->second;
    index_.erase(it);  // before the item that holds its key
    items_.erase(item);
    return true;
  }
  bool Erase(std::string_view key) { return Erase(DictKey(key)); }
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
  std::unordered_map<DictKey, iterator, DictKey::Hash, DictKey::Equal> index_;
};

}  // namespace Quill
