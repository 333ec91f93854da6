#pragma once
// The handling of one fetched file away from the main thread: the received bytes (the part
// file) against the plan's CRC-32 and, when the package ships a manifest key, its MD5 text;
// inflation of the zlib stream and the atomic write below the local resource folder. Large
// files would otherwise stall frames; the run looks at the outcome in a later frame. The part
// file is gone afterwards, whatever the outcome: a retry after a refusal starts over.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class WebRequest;
class WorkerTask;
}  // namespace engine

class DownloadCheck {
 public:
  enum class Outcome { Written, CrcMismatch, DigestMismatch, Unusable };

  struct Body {
    std::shared_ptr<const engine::WebRequest> request;  // finished
    std::string partPath;                               // where its body was received
    std::int64_t kept = 0;                              // bytes the part file held before it
    std::uint32_t crc = 0;                              // 0 skips the checksum
    std::optional<std::string> md5;                     // the MD5 text to match, when checked
    std::string savePath;
  };

  static std::shared_ptr<DownloadCheck> Start(Body body);

  bool finished() const;
  // Valid once finished.
  Outcome outcome() const { return outcome_; }
  // Why a file was Unusable: a resumed body at the wrong place, a body that does not inflate,
  // or a failed read or write.
  const std::string& message() const { return message_; }

 private:
  void Run(const Body& body);
  void Check(const Body& body);

  std::shared_ptr<engine::WorkerTask> task_;
  Outcome outcome_ = Outcome::Unusable;
  std::string message_;
};
