/*
 * Owns one curl multi handle that carries the added transfers and moves them on with repeated
 * Perform calls. Add and Remove keep count_ in step with what curl accepted, and Perform returns
 * early while it is zero. A finished transfer still counts until Remove takes it out.
 */
#include "engine/web/detail/web_transfers.h"

#include <string>

#include "engine/log/log.h"

namespace engine {
namespace {

// Plain data, so it stays readable after the static WebTransfers is gone.
bool g_tornDown = false;

void LogMultiError(const char* what, CURLMcode code) {
  Debug::LogError(std::string("WebRequest: ") + what + ": " + curl_multi_strerror(code));
}

}  // namespace

WebTransfers* WebTransfers::Get() {
  if (g_tornDown) return nullptr;
  static WebTransfers transfers;
  return &transfers;
}

WebTransfers::WebTransfers() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
  if (!multi_) Debug::LogError("WebRequest: curl_multi_init failed");
}

WebTransfers::~WebTransfers() {
  // Set before the cleanup, so Get returns null from here on instead of an object being destroyed.
  g_tornDown = true;
  if (multi_) curl_multi_cleanup(multi_);
  curl_global_cleanup();
}

bool WebTransfers::Add(CURL* easy) {
  if (!multi_) return false;
  const CURLMcode code = curl_multi_add_handle(multi_, easy);
  if (code != CURLM_OK) {
    LogMultiError("curl_multi_add_handle", code);
    return false;
  }
  ++count_;
  return true;
}

void WebTransfers::Remove(CURL* easy) {
  if (multi_ && curl_multi_remove_handle(multi_, easy) == CURLM_OK && count_ > 0) --count_;
}

std::vector<WebTransfers::Finished> WebTransfers::Perform() {
  std::vector<Finished> finished;
  if (!multi_ || count_ == 0) return finished;
  int running = 0;
  const CURLMcode code = curl_multi_perform(multi_, &running);
  if (code != CURLM_OK) LogMultiError("curl_multi_perform", code);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    // curl's message does not outlive the removal of its handle, so the handle and result are
    // copied for the caller to use afterwards.
    if (message->msg == CURLMSG_DONE)
      finished.push_back({message->easy_handle, message->data.result});
  }
  return finished;
}

}  // namespace engine
