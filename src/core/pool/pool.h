#pragma once
// One process-wide pool of T without callbacks: a recycled element keeps whatever state it was
// released with.
#include "core/pool/object_pool.h"

template <typename T>
class Pool {
 public:
  Pool() = delete;

  static T* Get() { return Shared().Get(); }
  static void Release(T* element) { Shared().Release(element); }

 private:
  static ObjectPool<T>& Shared() {
    static ObjectPool<T> pool;
    return pool;
  }
};
