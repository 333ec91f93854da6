#pragma once
// A lock for sections of a few dozen instructions that the main thread and the workers both
// take (hand-overs, read queues). It spins a moment before it sleeps: sleeping on a lock held
// for a few hundred nanoseconds costs a wake-up, and on a busy device the wait for a core.
#include <mutex>

namespace engine {

class ShortLock {
 public:
  void lock() {
    for (int i = 0; i < kSpins; ++i) {
      if (mutex_.try_lock()) return;
      Pause();
    }
    mutex_.lock();
  }
  void unlock() { mutex_.unlock(); }

 private:
  static constexpr int kSpins = 200;
  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
  }

  std::mutex mutex_;
};

}  // namespace engine
