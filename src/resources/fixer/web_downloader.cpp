#include "resources/fixer/web_downloader.h"

#include <fmt/format.h>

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
  Send();
  return true;
}

void WebDownloader::TryAgain() {
  ++times;
  stopTime = 0;
  downloadedSize = 0;
  _check.reset();
  Send();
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
}

void WebDownloader::Send() {
  if (_request) _request->Abort();
  _request = engine::WebRequest::Get(url);
  _request->SetTimeout(TIMEOUT);
  _request->SendWebRequest();
}

std::vector<WebDownloader*> WorkersOf(const std::vector<std::unique_ptr<WebDownloader>>& list) {
  std::vector<WebDownloader*> out;
  for (const auto& worker : list) out.push_back(worker.get());
  return out;
}
