#include "engine/bundle/detail/read_queue.h"

#include "engine/loop/main_thread.h"

namespace engine {

std::shared_ptr<WorkerTask> BundleReadQueue::Add(std::function<void()> read, std::function<void()> land) {
  auto task = std::make_shared<WorkerTask>(std::move(read));
  bool anotherTaker = false;
  {
    std::lock_guard guard(lock_);
    queued_.push_back(Queued{task, std::move(land)});
    if (takers_ < WorkerPool::kSharedThreads) {
      ++takers_;
      anotherTaker = true;
    }
  }
  if (anotherTaker) WorkerPool::Shared().Submit([self = shared_from_this()] { self->Take(); });
  return task;
}

void BundleReadQueue::Take() {
  std::vector<std::function<void()>> landings;
  landings.reserve(kLandTogether);
  for (;;) {
    Queued next;
    {
      std::lock_guard guard(lock_);
      if (queued_.empty()) {
        --takers_;
        break;
      }
      next = std::move(queued_.front());
      queued_.pop_front();
    }
    next.read->RunOrWait();  // the main thread may have pulled it forward
    landings.push_back(std::move(next.land));
    if (landings.size() == kLandTogether) MainThread::PostAll(landings);
  }
  MainThread::PostAll(landings);
}

}  // namespace engine
