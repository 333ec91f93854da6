#include "engine/loop/main_thread.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <vector>

#include "engine/loop/short_lock.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

ShortLock gMutex;
std::vector<std::function<void()>> gPosted;  // guarded by gMutex
// Lets a frame with nothing posted pass without taking the lock the workers post under.
std::atomic<bool> gAnyPosted{false};
// Main thread only: taken from gPosted, not landed yet, in posting order.
std::deque<std::function<void()>> gWaiting;

void TakePosted() {
  if (!gAnyPosted.load(std::memory_order_acquire)) return;
  std::vector<std::function<void()>> posted;
  {
    std::lock_guard lock(gMutex);
    posted.swap(gPosted);
    gAnyPosted.store(false, std::memory_order_relaxed);
  }
  for (auto& work : posted) gWaiting.push_back(std::move(work));
}

// Runs the first `count` waiting pieces, or until `deadline` when one is given.
void RunWaiting(std::size_t count, const Clock::time_point* deadline) {
  for (std::size_t i = 0; i < count && !gWaiting.empty(); ++i) {
    // Taken off first: the work may post, land or drain in its turn.
    std::function<void()> work = std::move(gWaiting.front());
    gWaiting.pop_front();
    work();
    if (deadline && Clock::now() >= *deadline) return;
  }
}

}  // namespace

void MainThread::Post(std::function<void()> work) {
  std::lock_guard lock(gMutex);
  gPosted.push_back(std::move(work));
  gAnyPosted.store(true, std::memory_order_release);
}

void MainThread::PostAll(std::vector<std::function<void()>>& works) {
  if (works.empty()) return;
  {
    std::lock_guard lock(gMutex);
    for (auto& work : works) gPosted.push_back(std::move(work));
    gAnyPosted.store(true, std::memory_order_release);
  }
  works.clear();
}

void MainThread::Land(std::chrono::nanoseconds budget) {
  const Clock::time_point deadline = Clock::now() + budget;
  TakePosted();
  RunWaiting(gWaiting.size(), &deadline);
}

void MainThread::Drain() {
  TakePosted();
  RunWaiting(gWaiting.size(), nullptr);
}

}  // namespace engine
