#pragma once
// A stack of released elements, recycled by Get(). The pool owns every element it creates, for
// its whole life; callers hold plain pointers between Get() and Release().
//
// Release() refuses, with a logged error and no change to the pool, an element that is already
// back in the pool (wherever it lies on the stack, not only on top: an element listed twice
// would later be handed to two holders at once), a null element, and an element the pool did
// not create (it could be freed by its real owner while the pool still lists it).
#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/log/log.h"

template <typename T>
class ObjectPool {
 public:
  using Action = std::function<void(T&)>;

  explicit ObjectPool(Action actionOnGet = {}, Action actionOnRelease = {})
      : actionOnGet_(std::move(actionOnGet)), actionOnRelease_(std::move(actionOnRelease)) {}
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // The element released last, or a new one.
  T* Get() {
    T* element;
    if (!stack_.empty()) {
      element = stack_.back();
      stack_.pop_back();
      entries_.at(element).inactive = false;
    } else {
      auto created = std::make_unique<T>();
      element = created.get();
      entries_.emplace(element, Entry{std::move(created), false});
    }
    if (actionOnGet_) actionOnGet_(*element);
    return element;
  }

  void Release(T* element) {
    auto entry = element ? entries_.find(element) : entries_.end();
    if (entry == entries_.end()) {
      engine::Debug::LogError("Internal error. Trying to release an object that does not belong to the pool.");
      return;
    }
    if (entry->second.inactive) {
      engine::Debug::LogError("Internal error. Trying to destroy object that is already released to pool.");
      return;
    }
    if (actionOnRelease_) actionOnRelease_(*element);
    entry->second.inactive = true;
    stack_.push_back(element);
  }

  // Every element the pool has ever created.
  int CountAll() const { return static_cast<int>(entries_.size()); }
  int CountActive() const { return CountAll() - CountInactive(); }
  int CountInactive() const { return static_cast<int>(stack_.size()); }

 private:
  struct Entry {
    std::unique_ptr<T> element;
    bool inactive;
  };

  std::vector<T*> stack_;
  std::unordered_map<const T*, Entry> entries_;
  Action actionOnGet_;
  Action actionOnRelease_;
};
