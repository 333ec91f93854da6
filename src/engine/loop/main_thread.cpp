#include "engine/loop/main_thread.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/loop/short_lock.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
using Works = std::vector<std::function<void()>>;

ShortLock gMutex;
// Guarded by gMutex. Handed back empty with the room of earlier frames, so that workers posting
// a burst do not grow it again, one reallocation after another, while they hold the lock.
Works gPosted;
// Lets a frame with nothing posted pass without taking the lock the workers post under.
std::atomic<bool> gAnyPosted{false};
// Main thread only: taken from gPosted, landed up to gNext, the rest in posting order.
Works gWaiting;
std::size_t gNext = 0;
Works gTaken;  // main thread only: empty between calls, kept for its room

void TakePosted() {
  if (!gAnyPosted.load(std::memory_order_acquire)) return;
  {
    std::lock_guard lock(gMutex);
    gPosted.swap(gTaken);
    gAnyPosted.store(false, std::memory_order_relaxed);
  }
  // What landed already goes, so that a backlog carried from frame to frame does not grow it.
  gWaiting.erase(gWaiting.begin(), gWaiting.begin() + static_cast<std::ptrdiff_t>(gNext));
  gNext = 0;
  if (gWaiting.empty()) {
    gWaiting.swap(gTaken);
  } else {
    for (auto& work : gTaken) gWaiting.push_back(std::move(work));
    gTaken.clear();
  }
}

// Runs the first `count` waiting pieces, or until `deadline` when one is given.
void RunWaiting(std::size_t count, const Clock::time_point* deadline) {
  for (std::size_t i = 0; i < count && gNext < gWaiting.size(); ++i) {
    // Taken off first: the work may post, land or drain in its turn.
    std::function<void()> work = std::move(gWaiting[gNext++]);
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
  RunWaiting(gWaiting.size() - gNext, &deadline);
}

void MainThread::Drain() {
  TakePosted();
  RunWaiting(gWaiting.size() - gNext, nullptr);
}

}  // namespace engine
