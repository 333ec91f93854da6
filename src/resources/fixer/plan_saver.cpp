#include "resources/fixer/plan_saver.h"

#include "core/io/atomic_file.h"
#include "engine/log/log.h"
#include "engine/loop/main_thread.h"
#include "engine/loop/worker_pool.h"

void PlanSaver::Save(std::string file, std::string text) {
  last_ = engine::WorkerPool::Shared().Submit(
      [previous = last_, file = std::move(file), text = std::move(text)]() mutable {
        // The saves of one plan land in order: each waits for the one before (or runs it).
        if (previous) previous->RunOrWait();
        previous.reset();
        if (auto failure = Quill::WriteFileAtomically(file, text.data(), text.size()))
          engine::MainThread::Post([message = "FernIO.Write() error: " + *failure] { engine::Debug::LogError(message); });
      });
}

void PlanSaver::Flush() {
  if (auto last = std::exchange(last_, nullptr)) last->RunOrWait();
}
