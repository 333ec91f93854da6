#include "engine/web/web_request.h"
#include "engine/loop/player_loop.h"

#include <curl/curl.h>

#include <exception>
#include <filesystem>
#include <utility>

#include "engine/log/log.h"
#include "engine/web/url_text.h"
#include "engine/web/detail/web_body_file.h"
#include "engine/web/web_headers.h"
#include "engine/web/detail/web_transfers.h"

namespace engine {
namespace {

// The largest announced body reserved for in one go.
constexpr std::int64_t kReserveLimit = std::int64_t{16} << 20;

// Requests that ended and whose callback waits for the next pass of PollAll. Weak, so a
// request dropped meanwhile is simply skipped.
std::vector<std::weak_ptr<WebRequest>>& CallbacksDue() {
  static std::vector<std::weak_ptr<WebRequest>> due;
  return due;
}

bool IsSuccessStatus(long code) { return code == 0 || (code >= 200 && code < 300); }

}  // namespace

struct WebRequest::Transfer {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool added = false;
  char errorText[CURL_ERROR_SIZE] = {};

  Transfer() : easy(curl_easy_init()) {}
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
  bool AddHeader(const std::string& line) {
    curl_slist* grown = curl_slist_append(headers, line.c_str());
    if (grown) headers = grown;
    return grown != nullptr;
  }
};

// --- factories --------------------------------------------------------------------------

WebRequest::WebRequest(Key, std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)) {}

WebRequest::~WebRequest() { EndTransfer(); }

std::shared_ptr<WebRequest> WebRequest::Make(std::string method, std::string url) {
  return std::make_shared<WebRequest>(Key{}, std::move(method), std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) { return Make("GET", std::move(url)); }

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<std::uint8_t> body,
                                             std::string contentType) {
  auto request = Make("POST", std::move(url));
  request->body_ = std::move(body);
  if (!contentType.empty()) request->SetRequestHeader("Content-Type", contentType);
  return request;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string_view body,
                                             std::string contentType) {
  return Post(std::move(url), std::vector<std::uint8_t>(body.begin(), body.end()),
              std::move(contentType));
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const FormFields& fields) {
  EncodedForm form = EncodeUrlForm(fields);
  return Post(std::move(url), std::move(form.body), std::move(form.contentType));
}

std::shared_ptr<WebRequest> WebRequest::PostMultipart(std::string url,
                                                      const std::vector<MultipartPart>& parts) {
  EncodedForm form = EncodeMultipart(parts);
  return Post(std::move(url), std::move(form.body), std::move(form.contentType));
}

// --- set-up before sending ----------------------------------------------------------------

bool WebRequest::TooLate(const char* what) {
  if (!sent_ && !isDone()) return false;
  Debug::LogError(std::string("WebRequest: ") + what + " refused, the request to " + url_ +
                  " was already sent or aborted");
  return true;
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
  if (TooLate("SetRequestHeader")) return;
  const std::string shown(name);
  if (!IsHttpToken(name)) {
    Debug::LogError("WebRequest: invalid header name \"" + shown + "\"");
    return;
  }
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
    Debug::LogError("WebRequest: the value of header " + shown + " holds a line break");
    return;
  }
  if (EqualsIgnoreCase(name, "Content-Length") || EqualsIgnoreCase(name, "Transfer-Encoding")) {
    Debug::LogError("WebRequest: header " + shown + " is set by the transfer itself");
    return;
  }
  for (auto& [existing, existingValue] : requestHeaders_) {
    if (EqualsIgnoreCase(existing, name)) {
      existing = shown;
      existingValue = std::string(value);
      return;
    }
  }
  requestHeaders_.emplace_back(shown, std::string(value));
}

void WebRequest::SetTimeout(int seconds) {
  if (TooLate("SetTimeout")) return;
  if (seconds < 0) {
    Debug::LogError("WebRequest: negative time-out " + std::to_string(seconds) + " for " + url_);
    return;
  }
  timeout_ = seconds;
}

void WebRequest::SetBodyFile(std::string path, bool resume) {
  if (TooLate("SetBodyFile")) return;
  if (path.empty()) {
    Debug::LogError("WebRequest: empty body file name for " + url_);
    return;
  }
  bodyFile_ = std::make_unique<BodyFile>(std::move(path));
  resume_ = resume;
}

// --- the transfer -------------------------------------------------------------------------

void WebRequest::SendWebRequest(std::function<void()> onDone) {
  if (TooLate("SendWebRequest")) return;
  sent_ = true;
  onDone_ = std::move(onDone);
  StartTransfer();
  // A request that could not even start still reports from the next PollAll, as any other.
  if (isDone() && onDone_) CallbacksDue().push_back(weak_from_this());
}

void WebRequest::StartTransfer() {
  WebTransfers* transfers = WebTransfers::Get();
  auto transfer = std::make_unique<Transfer>();
  CURL* easy = transfer->easy;
  if (!transfers || !easy) {
    Complete(WebResult::ConnectionError, "WebRequest: curl is not available");
    return;
  }
  // curl would read a folder as an empty file and call that a success.
  std::error_code ec;
  if (const std::string path = FilePathOfURI(url_);
      !path.empty() && std::filesystem::is_directory(path, ec)) {
    Complete(WebResult::ConnectionError, "Couldn't open file " + path + ": it is a folder");
    return;
  }
  curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, RedirectSchemes(url_));
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeout_));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  // curl reads a transfer's socket up to a hundred buffers per poll: small buffers bound what one
  // frame copies (about 400 KB a transfer), so fast loopback transfers do not stretch frames; at
  // 60 frames a second that still allows some 24 MB/s a transfer.
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 4096L);

  bool listed = true;
  bool hasContentType = false;
  bool hasExpect = false;
  for (const auto& [name, value] : requestHeaders_) {
    hasContentType = hasContentType || EqualsIgnoreCase(name, "Content-Type");
    hasExpect = hasExpect || EqualsIgnoreCase(name, "Expect");
    // "Name:" alone would remove a header in curl; "Name;" sends it empty.
    listed = listed && transfer->AddHeader(value.empty() ? name + ";" : name + ": " + value);
  }
  if (method_ == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // Never a null pointer: curl would then read the body from standard input.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                     body_.empty() ? "" : reinterpret_cast<const char*>(body_.data()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    // Without this curl would label a raw body as a url-encoded form.
    if (!hasContentType) listed = listed && transfer->AddHeader("Content-Type:");
  }
  // A large body would otherwise wait a round trip for "100 Continue".
  if (!hasExpect) listed = listed && transfer->AddHeader("Expect:");
  if (!listed) {
    Complete(WebResult::ConnectionError, "WebRequest: out of memory for the request headers");
    return;
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

  if (!transfers->Add(easy)) {
    Complete(WebResult::ConnectionError, "WebRequest: curl refused the transfer");
    return;
  }
  transfer->added = true;
  transfer_ = std::move(transfer);
}

// No exception may cross curl's C frames: a short count ends the transfer with a write error.
std::size_t WebRequest::OnHeader(char* bytes, std::size_t size, std::size_t count, void* self) {
  const std::size_t length = size * count;
  try {
    static_cast<WebRequest*>(self)->StoreHeader(std::string_view(bytes, length));
    return length;
  } catch (const std::exception&) {
    return 0;
  }
}

std::size_t WebRequest::OnBody(char* bytes, std::size_t size, std::size_t count, void* self) {
  const std::size_t length = size * count;
  try {
    auto* request = static_cast<WebRequest*>(self);
    return request->StoreBody(reinterpret_cast<const std::uint8_t*>(bytes), length) ? length : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

void WebRequest::StoreHeader(std::string_view raw) {
  const std::string_view line = TrimHeaderSpace(raw);
  if (line.empty()) return;
  if (line.starts_with("HTTP/")) {
    // Each response of a redirect chain (or a "100 Continue") starts over; the last one stays.
    statusLine_ = std::string(line);
    responseCode_ = ParseStatusCode(line);
    responseHeaders_.clear();
  } else if ((raw.front() == ' ' || raw.front() == '\t') && !responseHeaders_.empty()) {
    responseHeaders_.back().second += " " + std::string(line);  // a folded line
  } else if (const std::size_t colon = line.find(':');
             colon != std::string_view::npos && colon > 0) {
    responseHeaders_.emplace_back(std::string(TrimHeaderSpace(line.substr(0, colon))),
                                  std::string(TrimHeaderSpace(line.substr(colon + 1))));
  }
}

bool WebRequest::StoreBody(const std::uint8_t* bytes, std::size_t size) {
  received_ += size;
  if (!bodyFile_ || !IsSuccessStatus(responseCode_)) {
    // One allocation for an announced body instead of a copy at every doubling; an announced
    // length is only a hint, so it is capped.
    if (data_.empty() && expectedLength_ > 0 && expectedLength_ <= kReserveLimit)
      data_.reserve(static_cast<std::size_t>(expectedLength_));
    data_.insert(data_.end(), bytes, bytes + size);
    return true;
  }
  if (!bodyFile_->isOpen() && !bodyFile_->Open(resume_ && responseCode_ == 206)) return false;
  return bodyFile_->Write(bytes, size);
}

void WebRequest::PollAll() {
  static bool polling = false;
  if (polling) {
    Debug::LogError("WebRequest: PollAll called from a completion callback");
    return;
  }
  struct Guard {
    Guard() { polling = true; }
    ~Guard() { polling = false; }
  } guard;

  // No caller code runs while finishing, so every handle still belongs to a live request.
  if (WebTransfers* transfers = WebTransfers::Get()) {
    for (const WebTransfers::Finished& finished : transfers->Perform()) {
      char* owner = nullptr;
      curl_easy_getinfo(finished.easy, CURLINFO_PRIVATE, &owner);
      auto* request = reinterpret_cast<WebRequest*>(owner);
      request->Finish(finished.result);
      if (request->onDone_) CallbacksDue().push_back(request->weak_from_this());
    }
  }

  // Callbacks may start, abort or drop any request, so they run on a list of their own.
  std::vector<std::weak_ptr<WebRequest>> due = std::move(CallbacksDue());
  CallbacksDue().clear();
  for (const auto& weak : due) {
    const std::shared_ptr<WebRequest> request = weak.lock();
    if (!request || !request->onDone_) continue;
    const std::function<void()> onDone = std::exchange(request->onDone_, {});
    try {
      onDone();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("WebRequest: completion callback of ") + request->url_ +
                      " failed: " + e.what());
    }
  }
}

std::size_t WebRequest::inFlightCount() {
  const WebTransfers* transfers = WebTransfers::Get();
  return transfers ? transfers->size() : 0;
}

void WebRequest::Finish(int curlResult) {
  long code = 0;
  if (curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code != 0)
    responseCode_ = code;
  const std::string detail = transfer_->errorText;
  EndTransfer();

  const auto result = static_cast<CURLcode>(curlResult);
  if (result == CURLE_WRITE_ERROR && bodyFile_ && !bodyFile_->error().empty()) {
    Complete(WebResult::DataProcessingError, bodyFile_->error());
  } else if (result != CURLE_OK) {
    Complete(WebResult::ConnectionError, detail.empty() ? curl_easy_strerror(result) : detail);
  } else if (responseCode_ >= 400) {
    Complete(WebResult::ProtocolError,
             statusLine_.empty() ? "HTTP " + std::to_string(responseCode_) : statusLine_);
  } else if (bodyFile_ && IsSuccessStatus(responseCode_) && !bodyFile_->isOpen() &&
             !bodyFile_->Open(resume_ && responseCode_ == 206)) {
    // An empty body still makes (or empties) the file.
    Complete(WebResult::DataProcessingError, bodyFile_->error());
  } else {
    Complete(WebResult::Success, {});
  }
}

void WebRequest::Abort() {
  if (isDone()) return;
  onDone_ = nullptr;
  EndTransfer();
  Complete(WebResult::ConnectionError, "Request aborted");
}

void WebRequest::Complete(WebResult result, std::string error) {
  if (bodyFile_ && !bodyFile_->Close() && result == WebResult::Success) {
    result = WebResult::DataProcessingError;
    error = bodyFile_->error();
  }
  result_ = result;
  error_ = std::move(error);
}

void WebRequest::EndTransfer() {
  if (!transfer_) return;
  curl_off_t length = -1;
  if (curl_easy_getinfo(transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
    expectedLength_ = length;
  if (WebTransfers* transfers = WebTransfers::Get(); transfers && transfer_->added)
    transfers->Remove(transfer_->easy);
  transfer_.reset();
}

// --- the answer ---------------------------------------------------------------------------

std::string WebRequest::GetResponseHeader(std::string_view name) const {
  std::string joined;
  bool found = false;
  for (const auto& [header, value] : responseHeaders_) {
    if (!EqualsIgnoreCase(header, name)) continue;
    if (found) joined += ", ";
    joined += value;
    found = true;
  }
  return joined;
}

std::int64_t WebRequest::expectedLength() const {
  if (!transfer_) return expectedLength_;
  curl_off_t length = -1;
  curl_easy_getinfo(transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  return length;
}

namespace {
const LoopStep transfers(PlayerLoop::Phase::Transfers, &WebRequest::PollAll);
}  // namespace

}  // namespace engine
