#pragma once
// A dictionary from name to value that iterates in insertion order, as the registry and the
// asset loader visit their lists. Lookups, inserts and removals are constant time, so lists that
// hold thousands of entries cost nothing in a step that does not walk them.
#include <iterator>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace Quill {

template <class V>
class OrderedDict {
 public:
  using Item = std::pair<const std::string, V>;
  using iterator = typename std::list<Item>::iterator;
  using const_iterator = typename std::list<Item>::const_iterator;

  V* Find(const std::string& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &it->second->second;
  }
  bool Contains(const std::string& key) const { return index_.count(key) > 0; }
  // False, leaving the entry as it was, when the key is present already.
  bool Insert(const std::string& key, V value) {
    if (index_.count(key)) return false;
    items_.emplace_back(key, std::move(value));
    index_.emplace(key, std::prev(items_.end()));
    return true;
  }
  bool Erase(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    items_.erase(it->second);
    index_.erase(it);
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
  std::unordered_map<std::string, iterator> index_;
};

}  // namespace Quill
