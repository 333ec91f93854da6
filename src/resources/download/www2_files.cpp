/*
 * Sends web requests and reports their results through the replaceable handler members. Both entry
 * points pass the request to WaitThen, which resumes when it is done and runs the continuation: a
 * text goes straight to a handler, a file body is written to disk first. File requests also sit in
 * requestList under their address, which stops duplicates and feeds the byte count.
 */
#include "resources/download/www2_files.h"

#include <fmt/format.h>

#include "core/io/atomic_file.h"
#include "core/path/contained_name.h"
#include "core/path/fern_path.h"
#include "engine/log/log.h"
#include "engine/loop/routine.h"
#include "engine/web/web_request.h"
#include "resources/fixer/content_url.h"
#include "resources/fixer/src_fixer.h"

namespace {

// Both parameters are taken by value so the coroutine frame keeps them alive after the caller has
// returned.
engine::Routine WaitThen(std::shared_ptr<engine::WebRequest> request, std::function<void(engine::WebRequest&)> then) {
  auto done = engine::WaitForDone(request);  // named: see engine/loop/routine.h
  co_await done;
  then(*request);
}

}  // namespace

void WWW2Files::StartDownLoadText(const std::string& url, int timeout) {
  auto request = engine::WebRequest::Get(url);
  request->SetTimeout(timeout);
  request->SendWebRequest();
  StartCoroutine(WaitThen(request, [this](engine::WebRequest& done) {
    // Copied first: a handler that starts the next request replaces the handlers while it runs.
    if (!done.error().empty()) {
      auto handler = OnFailed;
      if (handler) handler(done.error());
    } else {
      auto handler = OnSuccess;
      if (handler) handler(done.text());
    }
  }));
}

void WWW2Files::StartDownLoadAndSave(const SRCRevision::Item& item, const std::string& versionCode, int timeout) {
  auto fail = [this, item] {
    auto handler = OnSaveFailed;
    if (handler) handler(item);
  };
  if (!Quill::StaysInFolder(item.Name)) {
    engine::Debug::LogError(fmt::format("WWW2Files: refused the file name '{}'", item.Name));
    return fail();
  }
  const std::string url = Quill::ContentFileURL(SRCFixer::Host(), item.Name, versionCode);
  // The address includes the version code, so the same file at another version counts as a
  // separate download.
  if (requestList.count(url)) {
    engine::Debug::LogError("WWW2Files: already downloading " + url);
    return fail();
  }
  auto request = engine::WebRequest::Get(url);
  request->SetTimeout(timeout);
  request->SendWebRequest();
  requestList[url] = request;
  StartCoroutine(WaitThen(request, [this, item, url, fail](engine::WebRequest& done) {
    // Erased before any handler runs, so a handler can request the same address again at once.
    requestList.erase(url);
    if (!done.error().empty()) return fail();
    const std::string path = FernPath::Src() + "/" + item.Name + ".ab";
    if (auto failure = Quill::WriteFileAtomically(path, done.data().data(), done.data().size())) {
      engine::Debug::LogError("FernIO.Write() error: " + *failure);
      return fail();
    }
    auto handler = OnSaveSuccess;
    if (handler) handler(item.Size);
  }));
}

std::int64_t WWW2Files::GetDownloadingOffset() const {
  // Finished requests have left the list, so the sum can drop: 300 and 500 give 800, then 300 once
  // the second ends.
  std::int64_t sum = 0;
  for (const auto& [url, request] : requestList) sum += static_cast<std::int64_t>(request->downloadedBytes());
  return sum;
}
