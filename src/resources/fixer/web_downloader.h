#pragma once
// One download worker of a revision run: fetches one plan item at a time from the content
// server, retried with fresh requests. The run (revision_download.h) looks at it once per frame.
//
// The body goes to a hidden part file beside `savePath` (never a bundle name), so a retry
// after a stall or a broken transfer asks only for the bytes still missing ("Range"); a server
// that ignores the range sends the whole file again, which replaces what was kept.
//
// Workers are host objects, so scripts that hold one from `SRCFixer.downloaders` see it turn
// nil once the run has dropped it.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/object/object.h"
#include "update/manifest/src_revision.h"

namespace engine {
class WebRequest;
}
class DownloadCheck;

class WebDownloader : public engine::Object {
 public:
  // The time-out every request gets, in the web requests' seconds.
  static constexpr int TIMEOUT = 15000;

  WebDownloader() : engine::Object("WebDownloader") {}
  ~WebDownloader() override;

  std::string url;
  std::string savePath;
  std::int32_t size = 0;
  std::uint32_t crc = 0;
  std::shared_ptr<engine::WebRequest> _request;
  SRCRevision::Item item;
  std::uint32_t times = 0;
  float stopTime = 0;
  std::int32_t downloadedSize = 0;
  // The fetched body being checked and written, between the request's end and the hand-over.
  std::shared_ptr<DownloadCheck> _check;
  // Bytes of the part file the current request continues (0: it fetches the whole file).
  std::int64_t _kept = 0;

  // Starts fetching `item` from SRCFixer.Host into the local resource folder. A name that would
  // leave that folder is refused with a logged error and nothing is requested: false.
  bool Request(const SRCRevision::Item& item, const std::string& versionCode);
  // A fresh request of the same address, continuing the kept bytes; the previous one is
  // cancelled.
  void TryAgain();
  bool CanTryAgain() const { return times < 3; }
  void Clear();

  // Where the body is received: ".{file}.part" beside `savePath`.
  std::string PartPath() const;
  // Forgets the kept bytes, so the next attempt fetches the whole file.
  void DropKeptBytes() const;

 private:
  void Send(bool resume);
};

// A run's workers as the handles scripts hold.
std::vector<WebDownloader*> WorkersOf(const std::vector<std::unique_ptr<WebDownloader>>& list);
