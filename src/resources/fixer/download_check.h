#pragma once
// The handling of one fetched file away from the main thread: its CRC-32 against the plan,
// inflation of the zlib stream and the atomic write below the local resource folder. Large
// files would otherwise stall frames; the run looks at the outcome in a later frame.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class WebRequest;
class WorkerTask;
}  // namespace engine

class DownloadCheck {
 public:
  enum class Outcome { Written, CrcMismatch, Unusable };

  // `body` is a finished request; `crc` 0 skips the checksum.
  static std::shared_ptr<DownloadCheck> Start(std::shared_ptr<const engine::WebRequest> body, std::uint32_t crc,
                                              std::string savePath);

  bool finished() const;
  // Valid once finished.
  Outcome outcome() const { return outcome_; }
  // Why a file was Unusable: a body that does not inflate, or a failed write.
  const std::string& message() const { return message_; }

 private:
  void Run(const engine::WebRequest& body, std::uint32_t crc, const std::string& savePath);

  std::shared_ptr<engine::WorkerTask> task_;
  Outcome outcome_ = Outcome::Unusable;
  std::string message_;
};
