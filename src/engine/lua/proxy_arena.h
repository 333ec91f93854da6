#pragma once
// Where a state's allocator puts the blocks of full userdata the size of a `Proxy`: one reserved
// range of equal slots. A pointer from lua_touserdata that lies inside it is a proxy-sized
// userdata (or a free slot, zeroed, or hostile C code's light userdata into our own memory: a
// read there stays inside the range), so the proxy check reads the mark without asking Lua for
// the userdata's length. Userdata placed elsewhere (the range full, or before the slot size is
// known) are checked the usual way.
#include <cstddef>
#include <cstdint>

namespace engine::lua {

class ProxyArena {
 public:
  ProxyArena();
  ~ProxyArena();
  ProxyArena(const ProxyArena&) = delete;
  ProxyArena& operator=(const ProxyArena&) = delete;

  // The block size Lua asks for a userdata of `payload` bytes, learnt from one allocation made
  // while `Learn` runs; until then the arena takes nothing.
  void BeginLearning() { learning_ = true; }
  void EndLearning(std::size_t payload);
  void NoteUserdataBlock(std::size_t size) {
    if (learning_) learnt_ = size;
  }

  // A slot for a new userdata block of `size` bytes, or null when the arena does not take it.
  void* Take(std::size_t size);
  bool HoldsBlock(const void* block) const {
    auto at = reinterpret_cast<std::uintptr_t>(block);
    return at >= begin_ && at < next_;
  }
  // Returns a slot taken before, zeroed.
  void Give(void* block);

  // Whether `bytes` bytes from `p` lie inside the range.
  bool Holds(const void* p, std::size_t bytes) const {
    auto at = reinterpret_cast<std::uintptr_t>(p);
    return at >= begin_ && at + bytes <= end_;
  }

 private:
  std::uintptr_t begin_ = 0;
  std::uintptr_t end_ = 0;
  std::uintptr_t next_ = 0;  // slots below have been taken at least once
  std::size_t block_ = 0;    // the block size the arena takes; 0 before it is learnt
  std::size_t slot_ = 0;
  void* free_ = nullptr;     // slots given back, linked through their first word
  bool learning_ = false;
  std::size_t learnt_ = 0;
};

}  // namespace engine::lua
