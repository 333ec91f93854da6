/*
 * Checks a received part file on a worker and writes its inflated content to the save path. Start
 * submits Run to the shared pool; Run calls Check and then deletes the part file. Check stops at
 * the first failure and leaves the result in outcome_ and message_, which have no lock, so callers
 * must wait for finished() before reading them.
 */
#include "resources/fixer/download_check.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/io/atomic_file.h"
#include "core/io/fern_md5.h"
#include "core/io/zlib_inflate.h"
#include "engine/loop/worker_pool.h"
#include "engine/web/web_request.h"

namespace {

// zlib's CRC-32 (IEEE 802.3), the checksum the manifests carry for served files.
std::uint32_t Crc32(const Bytes& bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  std::size_t at = 0;
  while (at < bytes.size()) {
    // zlib takes the length as a uInt, so a larger body goes in pieces, each continuing from the
    // checksum so far.
    const uInt piece = static_cast<uInt>(std::min<std::size_t>(bytes.size() - at, UINT_MAX));
    crc = crc32(crc, bytes.data() + at, piece);
    at += piece;
  }
  return static_cast<std::uint32_t>(crc);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A 206 answer must continue exactly where the kept bytes end: "bytes <kept>-<last>/<size>".
bool ContinuesAt(const engine::WebRequest& request, std::int64_t kept) {
  const std::string range = request.GetResponseHeader("Content-Range");
  // The dash ends the number: with 100 bytes kept, "bytes 1000-1999/2000" must not match.
  const std::string expected = "bytes " + std::to_string(kept) + "-";
  return range.compare(0, expected.size(), expected) == 0;
}

std::optional<Bytes> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

std::shared_ptr<DownloadCheck> DownloadCheck::Start(Body body) {
  auto check = std::make_shared<DownloadCheck>();
  // The task holds the check and the request, so a worker dropped meanwhile (a pause) leaves
  // nothing dangling; the request is done and no longer changes.
  check->task_ = engine::WorkerPool::Shared().Submit([check = std::weak_ptr<DownloadCheck>(check), body = std::move(body)] {
    // Held weakly, because the check itself owns the task. If the caller has let go of the check,
    // Run is skipped.
    if (auto self = check.lock()) self->Run(body);
  });
  return check;
}

bool DownloadCheck::finished() const { return task_ && task_->finished(); }

void DownloadCheck::Run(const Body& body) {
  Check(body);
  std::error_code ec;
  // The error_code form does not throw, so a failed removal leaves the outcome as it is.
  std::filesystem::remove(body.partPath, ec);
}

void DownloadCheck::Check(const Body& body) {
  const engine::WebRequest& request = *body.request;
  if (request.responseCode() == 206 && !ContinuesAt(request, body.kept)) {
    message_ = "the server resumed at another place than byte " + std::to_string(body.kept) + " (" +
               request.GetResponseHeader("Content-Range") + "): " + request.url();
    return;
  }
  std::optional<Bytes> served = ReadAll(body.partPath);
  if (!served) {
    message_ = "cannot read the received body '" + body.partPath + "': " + request.url();
    return;
  }
  if (body.crc != 0 && Crc32(*served) != body.crc) {
    outcome_ = Outcome::CrcMismatch;
    return;
  }
  // Both checksums cover the bytes as served, before inflation.
  if (body.md5 && FernMD5::From(*served, "x2") != Lower(*body.md5)) {
    outcome_ = Outcome::DigestMismatch;
    return;
  }
  std::string error;
  std::optional<Bytes> inflated = Quill::InflateZlib(*served, error);
  if (!inflated) {
    message_ = "not a zlib stream (" + error + "): " + request.url();
    return;
  }
  if (std::optional<std::string> failure = Quill::WriteFileAtomically(body.savePath, inflated->data(), inflated->size())) {
    message_ = "FernIO.Write() error: " + *failure;
    return;
  }
  // Set only after the write succeeded. Outcome_ starts as Unusable, so the returns above that set
  // just a message report that.
  outcome_ = Outcome::Written;
}
