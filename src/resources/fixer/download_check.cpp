#include "resources/fixer/download_check.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "core/io/atomic_file.h"
#include "core/io/zlib_inflate.h"
#include "engine/loop/worker_pool.h"
#include "engine/web/web_request.h"

namespace {

// zlib's CRC-32 (IEEE 802.3), the checksum the manifests carry for served files.
std::uint32_t Crc32(const Bytes& bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  std::size_t at = 0;
  while (at < bytes.size()) {
    const uInt piece = static_cast<uInt>(std::min<std::size_t>(bytes.size() - at, UINT_MAX));
    crc = crc32(crc, bytes.data() + at, piece);
    at += piece;
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace

std::shared_ptr<DownloadCheck> DownloadCheck::Start(std::shared_ptr<const engine::WebRequest> body, std::uint32_t crc,
                                                    std::string savePath) {
  auto check = std::make_shared<DownloadCheck>();
  // The task holds the check and the request, so a worker dropped meanwhile (a pause) leaves
  // nothing dangling; the request is done and no longer changes.
  check->task_ = engine::WorkerPool::Shared().Submit(
      [check = std::weak_ptr<DownloadCheck>(check), body = std::move(body), crc, savePath = std::move(savePath)] {
        if (auto self = check.lock()) self->Run(*body, crc, savePath);
      });
  return check;
}

bool DownloadCheck::finished() const { return task_ && task_->finished(); }

void DownloadCheck::Run(const engine::WebRequest& body, std::uint32_t crc, const std::string& savePath) {
  if (crc != 0 && Crc32(body.data()) != crc) {
    outcome_ = Outcome::CrcMismatch;
    return;
  }
  std::string error;
  std::optional<Bytes> inflated = Quill::InflateZlib(body.data(), error);
  if (!inflated) {
    message_ = "not a zlib stream (" + error + "): " + body.url();
    return;
  }
  if (std::optional<std::string> failure = Quill::WriteFileAtomically(savePath, inflated->data(), inflated->size())) {
    message_ = "FernIO.Write() error: " + *failure;
    return;
  }
  outcome_ = Outcome::Written;
}
