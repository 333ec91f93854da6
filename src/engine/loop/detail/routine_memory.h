#pragma once
// Routines are started by the thousand and walked in start order every frame, so their frames
// and states come from pools of equal blocks, one pool per size: routines started one after
// another lie one after another, where the general heap scatters them among everything
// allocated between them. Blocks are reused; the pools' memory is kept for the process.
#include <cstddef>
#include <memory>

namespace engine::detail {

void* TakeRoutineBlock(std::size_t size);
void GiveRoutineBlock(void* block, std::size_t size) noexcept;

// For std::allocate_shared, which allocates its control block and object together.
template <class T>
struct RoutineAllocator {
  using value_type = T;
  RoutineAllocator() = default;
  template <class U>
  RoutineAllocator(const RoutineAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(TakeRoutineBlock(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { GiveRoutineBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const RoutineAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine::detail
