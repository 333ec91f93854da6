#include "engine/bundle/detail/read_queue.h"

#include <functional>
#include <mutex>

#include "engine/loop/main_thread.h"
#include "engine/loop/worker_pool.h"

namespace engine {

void BundleReadQueue::Add(std::shared_ptr<BundleRead> read) {
  bool anotherTaker = false;
  {
    std::lock_guard guard(lock_);
    queued_.push_back(std::move(read));
    if (takers_ < WorkerPool::kSharedThreads) {
      ++takers_;
      anotherTaker = true;
    }
  }
  if (anotherTaker) WorkerPool::Shared().Submit([self = shared_from_this()] { self->Take(); });
}

void BundleReadQueue::TakeRun(std::vector<std::shared_ptr<BundleRead>>& run) {
  while (!queued_.empty() && run.size() < kRunReads) {
    // `next` may have landed already, pulled forward; its entry still lives, in the file that
    // the run's own reads hold.
    const BundleRead& next = *queued_.front();
    if (!run.empty()) {
      const BundleRead& last = *run.back();
      const BundleEntry& first = run.front()->entry();
      const BundleIndex& index = last.file().index();
      if (index.Position(next.entry()) != index.Position(last.entry()) + 1) break;
      if (next.entry().offset + next.entry().size - first.offset > kRunBytes) break;
    }
    std::shared_ptr<BundleRead> read = std::move(queued_.front());
    queued_.pop_front();
    if (read->Claim()) {
      run.push_back(std::move(read));
    } else if (!run.empty()) {
      break;  // the main thread has it: the run's neighbours end here
    }
  }
}

void BundleReadQueue::Read(const std::vector<std::shared_ptr<BundleRead>>& run) {
  std::vector<std::vector<std::uint8_t>> payloads;
  if (run.size() > 1) {
    const BundleFile& file = run.front()->file();
    payloads = file.ReadRun(file.index().Position(run.front()->entry()), run.size(), kRunBytes);
  }
  for (std::size_t i = 0; i < run.size(); ++i) {
    // A run that failed, came short or ended early (a gap between payloads): the rest alone,
    // each giving its own reason.
    if (i < payloads.size()) {
      run[i]->Use(std::move(payloads[i]));
      run[i]->EndClaimed();
    } else {
      run[i]->Run();
    }
  }
}

void BundleReadQueue::Take() {
  std::vector<std::shared_ptr<BundleRead>> run;
  std::vector<std::function<void()>> landings;
  run.reserve(kRunReads);
  landings.reserve(kRunReads);
  for (;;) {
    {
      std::lock_guard guard(lock_);
      TakeRun(run);
      if (run.empty()) {  // nothing queued
        --takers_;
        return;
      }
    }
    Read(run);
    for (std::shared_ptr<BundleRead>& read : run) landings.push_back(BundleRead::Landing(std::move(read)));
    run.clear();
    MainThread::PostAll(landings);
  }
}

}  // namespace engine
