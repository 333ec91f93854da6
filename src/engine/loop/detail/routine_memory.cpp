#include "engine/loop/detail/routine_memory.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

#include "engine/loop/short_lock.h"

namespace engine::detail {
namespace {

// Under the address sanitizer every block is the heap's, which then sees each frame's life.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
constexpr bool kPooled = !__has_feature(address_sanitizer);
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 64;  // block sizes are multiples of a cache line
constexpr std::size_t kClasses = 16;
constexpr std::size_t kLargest = kGrain * kClasses;
constexpr std::size_t kSlabBytes = 64 * 1024;

class Pool {
 public:
  void* Take(std::size_t block) {
    std::lock_guard hold(lock_);
    if (free_) {
      Free* b = free_;
      free_ = b->next;
      return b;
    }
    if (next_ + block > end_) {
      auto* slab = static_cast<std::byte*>(::operator new(kSlabBytes, std::align_val_t(kGrain)));
      slabs_.push_back(slab);
      next_ = slab;
      end_ = slab + kSlabBytes;
    }
    void* b = next_;
    next_ += block;
    return b;
  }
  void Give(void* block) noexcept {
    std::lock_guard hold(lock_);
    free_ = new (block) Free{free_};
  }

 private:
  struct Free {
    Free* next;
  };
  ShortLock lock_;  // routines are made and ended on the main thread, but a frame may be made anywhere
  std::vector<std::byte*> slabs_;  // kept reachable: the slabs live as long as the process
  std::byte* next_ = nullptr;
  std::byte* end_ = nullptr;
  Free* free_ = nullptr;
};

Pool& PoolFor(std::size_t size) {
  static auto* pools = new std::array<Pool, kClasses>();  // outlives every static routine
  return (*pools)[(size - 1) / kGrain];
}

std::size_t BlockSize(std::size_t size) { return (size + kGrain - 1) / kGrain * kGrain; }

}  // namespace

void* TakeRoutineBlock(std::size_t size) {
  if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
  return PoolFor(size).Take(BlockSize(size));
}

void GiveRoutineBlock(void* block, std::size_t size) noexcept {
  if (!kPooled || size == 0 || size > kLargest) return ::operator delete(block);
  PoolFor(size).Give(block);
}

}  // namespace engine::detail
