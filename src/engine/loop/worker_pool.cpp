#include "engine/loop/worker_pool.h"

#include <chrono>

namespace engine {

namespace {

class FunctionTask final : public WorkerTask {
 public:
  explicit FunctionTask(std::function<void()> work) : work_(std::move(work)) {}

 private:
  void Work() override {
    work_();
    work_ = nullptr;  // drops what the work captured as soon as it is done
  }
  std::function<void()> work_;
};

}  // namespace

bool WorkerTask::Claim() {
  State queued = State::Queued;
  return state_.compare_exchange_strong(queued, State::Running, std::memory_order_acq_rel);
}

void WorkerTask::EndClaimed() {
  state_.store(State::Finished, std::memory_order_release);
  state_.notify_all();
}

void WorkerTask::Run() {
  Work();
  EndClaimed();
}

void WorkerTask::RunOrWait() {
  if (Claim()) {
    Run();
    return;
  }
  for (State s; (s = state_.load(std::memory_order_acquire)) != State::Finished;)
    state_.wait(s, std::memory_order_acquire);
}

bool WorkerTask::finished() const { return state_.load(std::memory_order_acquire) == State::Finished; }

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

std::shared_ptr<WorkerTask> WorkerPool::Submit(std::function<void()> work) {
  std::shared_ptr<WorkerTask> task = std::make_shared<FunctionTask>(std::move(work));
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(task);
    queued_.store(queue_.size(), std::memory_order_relaxed);
  }
  wake_.notify_one();
  return task;
}

void WorkerPool::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
}

void WorkerPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty() && !stopping_) {
      // Work often comes in bursts a few microseconds apart (an open, then its reads), and a
      // loader taking bundle after bundle opens the next one a while after the last read, once
      // it made that bundle's assets: a worker that just finished looks again for a moment
      // before it sleeps, as waking it costs more than the look.
      lock.unlock();
      const auto until = std::chrono::steady_clock::now() + kLookBeforeSleep;
      while (queued_.load(std::memory_order_relaxed) == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
      lock.lock();
    }
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::shared_ptr<WorkerTask> task = std::move(queue_.front());
    queue_.pop_front();
    queued_.store(queue_.size(), std::memory_order_relaxed);
    ++busy_;
    lock.unlock();
    // A task the main thread pulled forward is already done or running there.
    if (task->Claim()) task->Run();
    task.reset();
    lock.lock();
    --busy_;
    if (queue_.empty() && busy_ == 0) idle_.notify_all();
  }
}

WorkerPool& WorkerPool::Shared() {
  static WorkerPool pool(kSharedThreads);
  return pool;
}

}  // namespace engine
