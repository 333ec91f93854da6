/*
 * Hands out payloads one at a time to a caller that mostly asks in index order, reading runs of
 * neighbours ahead while it does. Each payload is checked only when handed out.
 */
#include "engine/bundle/detail/read_ahead.h"

#include <algorithm>

namespace engine {

std::optional<std::vector<std::uint8_t>> BundleReadAhead::Read(const BundleFile& file, const BundleEntry& entry,
                                                               std::string& error) {
  const std::size_t at = file.index().Position(entry);
  const bool inOrder = at == next_;
  next_ = at + 1;
  if (!inOrder) {
    // What is queued fits only the position after the last request, so a jump drops it.
    ahead_.clear();
    runBytes_ = kFirstRunBytes;
    return file.ReadPayload(entry, error);
  }
  if (ahead_.empty()) {
    std::vector<std::vector<std::uint8_t>> run = file.ReadRun(at, kRunAssets, runBytes_);
    // The run's limit doubles up to kRunBytes, so a short sequence reads little in vain.
    runBytes_ = std::min(2 * runBytes_, kRunBytes);
    // A failed or short run: the asset alone gives the reason.
    if (run.empty()) return file.ReadPayload(entry, error);
    ahead_.assign(std::make_move_iterator(run.begin()), std::make_move_iterator(run.end()));
  }
  std::vector<std::uint8_t> bytes = std::move(ahead_.front());
  ahead_.pop_front();
  if (!BundleFile::Check(entry, bytes, error)) return std::nullopt;
  return bytes;
}

}  // namespace engine
