#include "engine/lua/proxy_arena.h"

#include <sys/mman.h>

#include <cstring>

#include "engine/log/log.h"

namespace engine::lua {
namespace {

// Address space only: pages are backed as slots are first used.
constexpr std::size_t kReserved = std::size_t{256} << 20;
constexpr std::size_t kAlignment = 16;

}  // namespace

ProxyArena::ProxyArena() {
  void* range = mmap(nullptr, kReserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (range == MAP_FAILED) {
    Debug::LogWarning("Lua: no room reserved for proxies; they are checked the slower way");
    return;
  }
  begin_ = next_ = reinterpret_cast<std::uintptr_t>(range);
  end_ = begin_ + kReserved;
}

ProxyArena::~ProxyArena() {
  if (begin_) munmap(reinterpret_cast<void*>(begin_), kReserved);
}

void ProxyArena::EndLearning(std::size_t payload) {
  learning_ = false;
  // A block is Lua's header followed by the payload; the payload must end where the block ends,
  // so that a read of the payload never leaves its slot.
  if (!begin_ || learnt_ < payload) return;
  block_ = learnt_;
  slot_ = (block_ + kAlignment - 1) / kAlignment * kAlignment;
}

void* ProxyArena::Take(std::size_t size) {
  if (size != block_ || block_ == 0) return nullptr;
  if (free_) {
    void* slot = free_;
    std::memcpy(&free_, slot, sizeof free_);
    return slot;
  }
  if (end_ - next_ < slot_) return nullptr;
  void* slot = reinterpret_cast<void*>(next_);
  next_ += slot_;
  return slot;
}

void ProxyArena::Give(void* block) {
  std::memset(block, 0, slot_);
  std::memcpy(block, &free_, sizeof free_);
  free_ = block;
}

}  // namespace engine::lua
