/*
 * Sends a GET and waits for it in a coroutine, then calls one of two handlers. The text form wraps
 * its handler and goes through the binary form, so both share one path for errors and release.
 */
#include "update/download/www2_files_ex.h"

#include <memory>

#include "engine/log/log.h"
#include "engine/loop/routine.h"
#include "engine/web/web_request.h"

namespace {

// The request is released before the handlers run, so a handler that starts another request
// does not keep this one's body alive.
engine::Routine Fetch(std::shared_ptr<engine::WebRequest> request, WWW2FilesEx::BinaryHandler OnSuccess,
                      WWW2FilesEx::TextHandler OnFailed) {
  auto done = engine::WaitForDone(request);  // named: see engine/loop/routine.h
  co_await done;
  // Error and body are taken out first because the reset below drops this reference to the
  // request; an empty error text means success.
  std::string error = request->error();
  Bytes body = error.empty() ? request->data() : Bytes();
  request.reset();
  if (!error.empty()) {
    engine::Debug::LogError(error);
    if (OnFailed) OnFailed(error);
  } else if (OnSuccess) {
    OnSuccess(std::move(body));
  }
}

}  // namespace

void WWW2FilesEx::StartDownLoadText(const std::string& url, TextHandler OnSuccess, TextHandler OnFailed, int timeout) {
  StartDownLoadBinary(
      url,
      [OnSuccess = std::move(OnSuccess)](Bytes bytes) {
        if (OnSuccess) OnSuccess(std::string(bytes.begin(), bytes.end()));
      },
      std::move(OnFailed), timeout);
}

void WWW2FilesEx::StartDownLoadBinary(const std::string& url, BinaryHandler OnSuccess, TextHandler OnFailed,
                                      int timeout, RequestHandler callback) {
  std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
  request->SetTimeout(timeout);
  if (callback) callback(*request);
  request->SendWebRequest();
  // Fetch takes its arguments by value, so they stay alive in the coroutine while it waits.
  StartCoroutine(Fetch(std::move(request), std::move(OnSuccess), std::move(OnFailed)));
}
