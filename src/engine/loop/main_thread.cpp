#include "engine/loop/main_thread.h"

#include <mutex>
#include <vector>

namespace engine {
namespace {
std::mutex gMutex;
std::vector<std::function<void()>> gQueue;
}  // namespace

void MainThread::Post(std::function<void()> work) {
  std::lock_guard lock(gMutex);
  gQueue.push_back(std::move(work));
}

void MainThread::Drain() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(gMutex);
    work.swap(gQueue);
  }
  for (auto& w : work) w();
}

}  // namespace engine
