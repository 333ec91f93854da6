/*
 * Fetches one planned bundle file at a time into a hidden part file and can carry on from the
 * bytes already there. A first request and a retry share one send step, which differs only in
 * whether the length of the part file is used as the starting offset. The part path is derived
 * from the save path, so the save path must be set before the part file is touched.
 */
#include "resources/fixer/web_downloader.h"

#include <fmt/format.h>

#include <filesystem>

#include "core/path/contained_name.h"
#include "engine/log/log.h"
#include "engine/web/web_request.h"
#include "resources/fixer/content_url.h"
#include "resources/fixer/download_check.h"
#include "resources/fixer/src_fixer.h"
#include "resources/registry/src.h"

WebDownloader::~WebDownloader() {
  if (_request) _request->Abort();
}

bool WebDownloader::Request(const SRCRevision::Item& next, const std::string& versionCode) {
  // Checked before any field changes, so a refused item leaves the worker's previous state and
  // request as they were.
  if (!Quill::StaysInFolder(next.Name)) {
    engine::Debug::LogError(fmt::format("WebDownloader: refused the file name '{}' from the content server", next.Name));
    return false;
  }
  item = next;
  url = Quill::ContentFileURL(SRCFixer::Host(), item.Name, versionCode);
  savePath = SRC::Local.folder + "/" + item.Name + ".ab";
  size = item.Size;
  crc = item.Crc;
  times = 0;
  stopTime = 0;
  downloadedSize = 0;
  _check.reset();
  // A part file left by an earlier run may hold another version of the file.
  DropKeptBytes();
  Send(false);
  return true;
}

// Does not test the limit itself; callers ask CanTryAgain first. With times going 0, 1, 2, 3, that
// allows three retries after the first attempt.
void WebDownloader::TryAgain() {
  ++times;
  stopTime = 0;
  downloadedSize = 0;
  _check.reset();
  Send(true);
}

void WebDownloader::Clear() {
  if (_request) _request->Abort();
  url.clear();
  savePath.clear();
  size = 0;
  crc = 0;
  _request.reset();
  item = {};
  times = 0;
  stopTime = 0;
  downloadedSize = 0;
  _check.reset();
  _kept = 0;
}

std::string WebDownloader::PartPath() const {
  const std::filesystem::path target(savePath);
  return (target.parent_path() / ("." + target.filename().string() + ".part")).string();
}

void WebDownloader::DropKeptBytes() const {
  std::error_code ec;
  std::filesystem::remove(PartPath(), ec);
}

void WebDownloader::Send(bool resume) {
  // Closes the part file before the next request opens it.
  if (_request) _request->Abort();
  const std::string part = PartPath();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(part).parent_path(), ec);
  const std::uintmax_t kept = resume ? std::filesystem::file_size(part, ec) : 0;
  // On error file_size returns the largest uintmax_t, so the error code decides: a missing part
  // file counts as 0 and the whole file is fetched.
  _kept = ec ? 0 : static_cast<std::int64_t>(kept);
  _request = engine::WebRequest::Get(url);
  _request->SetTimeout(TIMEOUT);
  _request->SetBodyFile(part, _kept > 0);
  // With 500 bytes kept the header is "bytes=500-": offsets start at 0, so byte 500 is the first
  // one missing.
  if (_kept > 0) _request->SetRequestHeader("Range", fmt::format("bytes={}-", _kept));
  _request->SendWebRequest();
}

std::vector<WebDownloader*> WorkersOf(const std::vector<std::unique_ptr<WebDownloader>>& list) {
  std::vector<WebDownloader*> out;
  for (const auto& worker : list) out.push_back(worker.get());
  return out;
}
