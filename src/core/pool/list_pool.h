#pragma once
// One process-wide pool of lists of T; a released list is emptied, so Get() always hands out
// an empty one.
#include <vector>

#include "core/pool/object_pool.h"

template <typename T>
class ListPool {
 public:
  ListPool() = delete;

  static std::vector<T>* Get() { return Shared().Get(); }
  static void Release(std::vector<T>* list) { Shared().Release(list); }

 private:
  static ObjectPool<std::vector<T>>& Shared() {
    static ObjectPool<std::vector<T>> pool({}, [](std::vector<T>& list) { list.clear(); });
    return pool;
  }
};
