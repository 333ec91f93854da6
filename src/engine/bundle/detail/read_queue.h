#pragma once
// The asynchronous reads of one bundle. Rather than one pool task per read, at most one taker
// per worker works through the queue in asking order, and hands the main-thread parts over a
// few at a time: a pool task and a hand-over lock per read cost more than reading a small asset.
// Each read is still a task of its own, so asking for one result early runs or waits for just it.
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/loop/short_lock.h"
#include "engine/loop/worker_pool.h"

namespace engine {

class BundleReadQueue : public std::enable_shared_from_this<BundleReadQueue> {
 public:
  // Queues `read`, and `land` to be posted to the main thread once it ran; returns the read's task.
  std::shared_ptr<WorkerTask> Add(std::function<void()> read, std::function<void()> land);

 private:
  struct Queued {
    std::shared_ptr<WorkerTask> read;
    std::function<void()> land;
  };
  // Landings posted together; few enough that the first lands soon.
  static constexpr std::size_t kLandTogether = 8;

  void Take();

  ShortLock lock_;
  std::deque<Queued> queued_;
  int takers_ = 0;
};

}  // namespace engine
