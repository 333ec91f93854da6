#pragma once
// A fixed set of worker threads for pure work: reading files, parsing indexes, decoding
// pictures. Work never touches an engine object; it hands its result to the main thread with
// `MainThread::Post`.
//
// A task that the main thread suddenly needs (a synchronous read of something already requested)
// can be pulled forward with `RunOrWait`: it runs in place when no worker has taken it yet and
// is waited for otherwise, so it runs exactly once either way.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Work that runs exactly once, on a worker or on the thread that needs it first.
class WorkerTask {
 public:
  virtual ~WorkerTask() = default;
  // Runs the work on the calling thread unless another thread already took it; then waits for it.
  void RunOrWait();
  bool finished() const;

  // For a thread that runs tasks its own way (several together): true when the caller took the
  // task. It then runs it with `Run`, or does its work another way and ends it with `EndClaimed`.
  bool Claim();
  void Run();
  void EndClaimed();

 protected:
  WorkerTask() = default;

 private:
  enum class State { Queued, Running, Finished };
  // The work itself, on whichever thread took the task.
  virtual void Work() = 0;

  // Waited on as an atomic, not under a mutex and condition variable: a task is made for every
  // small read, and making, taking and ending those cost more than the reads.
  std::atomic<State> state_{State::Queued};
};

class WorkerPool {
 public:
  explicit WorkerPool(int threads);
  // Tasks still queued are dropped; running ones finish; every thread is joined.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  std::shared_ptr<WorkerTask> Submit(std::function<void()> work);
  // Blocks until no task is queued or running (tests, restarts).
  void WaitIdle();

  // The engine's pool, made on first use and joined at exit.
  static WorkerPool& Shared();
  static constexpr int kSharedThreads = 2;

 private:
  void Work();
  static constexpr std::chrono::microseconds kLookBeforeSleep{200};

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::shared_ptr<WorkerTask>> queue_;
  std::atomic<std::size_t> queued_{0};  // queue_.size(), for looking without the lock
  int busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace engine
