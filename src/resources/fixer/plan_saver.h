#pragma once
// Writes a revision plan away from the main thread, in the order the saves were asked for: a
// plan save flushes to disk, and during a download run it would otherwise stall the frame
// behind the workers' own file writes. Whoever reads or deletes the file afterwards flushes
// first.
#include <memory>
#include <string>
#include <utility>

namespace engine {
class WorkerTask;
}

class PlanSaver {
 public:
  // Queues `text` for `file`; a failed write is logged from the main thread.
  void Save(std::string file, std::string text);
  // Returns once every queued save is on disk.
  void Flush();

 private:
  std::shared_ptr<engine::WorkerTask> last_;
};
