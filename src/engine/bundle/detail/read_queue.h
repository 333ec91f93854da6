#pragma once
// The asynchronous reads of one bundle. Rather than one pool task per read, at most one taker
// per worker works through the queue in asking order, and hands the main-thread parts over a
// run at a time: a pool task and a hand-over lock per read cost more than reading a small asset.
// A taker takes the read at the front together with the reads queued after it of the entries
// stored next to it, as a loader asking for every asset asks, and reads their payloads in one
// system call, each still checked on its own. Each read stays a task of its own, so asking for
// one result early runs it alone or waits for the run that holds it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/bundle/detail/read_request.h"
#include "engine/loop/short_lock.h"

namespace engine {

class BundleReadQueue : public std::enable_shared_from_this<BundleReadQueue> {
 public:
  // Queues `read`, which lands once it ran.
  void Add(std::shared_ptr<BundleRead> read);

 private:
  // A run holds at most this many reads, and this many bytes unless its first payload is larger:
  // few enough that the main thread meets the first results soon and both takers have work.
  static constexpr std::size_t kRunReads = 16;
  static constexpr std::uint64_t kRunBytes = 128 * 1024;

  void Take();
  // Moves the front read, and the reads of its neighbours queued after it, into `run`, each
  // claimed; a read the main thread pulled forward is left to it. Under the lock.
  void TakeRun(std::vector<std::shared_ptr<BundleRead>>& run);
  // The worker parts of `run`, the reads of entries stored side by side.
  static void Read(const std::vector<std::shared_ptr<BundleRead>>& run);

  ShortLock lock_;
  std::deque<std::shared_ptr<BundleRead>> queued_;
  int takers_ = 0;
};

}  // namespace engine
