#pragma once
// Web requests over one process-wide libcurl multi handle, polled on the main thread.
//
// A caller makes a request with a factory, may set headers, a time-out or a body file, calls
// SendWebRequest() and then reads isDone() once per frame; WebRequest::PollAll(), run at the
// start of every frame, moves all transfers on without ever waiting. The caller's shared_ptr
// is the only owner: a request destroyed before it is done is abandoned like Abort().
//
// Outcome, once isDone():
// - success: error() is empty; responseCode() is the HTTP status (0 for file://).
// - transfer failure (no connection, time-out, missing file://, bad address): error() is
//   curl's own text, e.g. "Operation timed out after 1001 milliseconds with 0 bytes received".
// - HTTP status 400 or above: error() is the final status line as the server sent it, e.g.
//   "HTTP/1.1 404 Not Found"; the body and headers are kept.
// - the body file could not be written: error() is "Cannot write \"<path>\": <reason>".
// - Abort(): error() is "Request aborted".
//
// Redirects are followed (to http and https only, never to file://). Bodies arrive as sent:
// no content coding is asked for or undone, so checksums see the server's bytes. A file://
// read happens inside one PollAll; package files are small enough for that.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/web/web_form.h"

namespace engine {

class BodyFile;

enum class WebResult {
  InProgress,
  Success,
  ConnectionError,      // no answer: refused, time-out, unreadable file://, aborted
  ProtocolError,        // an answer with status 400 or above
  DataProcessingError,  // the body could not be stored
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
  struct Key {};  // keeps construction to the factories, so every request is shared

 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  static std::shared_ptr<WebRequest> Get(std::string url);
  // A raw body; an empty `contentType` sends no Content-Type header.
  static std::shared_ptr<WebRequest> Post(std::string url, std::vector<std::uint8_t> body,
                                          std::string contentType);
  static std::shared_ptr<WebRequest> Post(std::string url, std::string_view body,
                                          std::string contentType);
  static std::shared_ptr<WebRequest> PostForm(std::string url, const FormFields& fields);
  static std::shared_ptr<WebRequest> PostMultipart(std::string url,
                                                   const std::vector<MultipartPart>& parts);

  // Runs curl for every request in flight and completes the finished ones, then calls the
  // completion callbacks that are due. Returns at once; call it once per frame on the main
  // thread.
  static void PollAll();
  // Requests handed to curl and not yet done.
  static std::size_t inFlightCount();

  WebRequest(Key, std::string method, std::string url);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Before sending. Replaces an earlier value of the same name (names ignore case), including
  // the Content-Type a factory set. Names that are not HTTP tokens, values with line breaks,
  // and Content-Length or Transfer-Encoding (curl frames the body itself) are refused with a
  // logged error. A resumed download sends "Range" here, e.g. "bytes=1024-".
  void SetRequestHeader(std::string_view name, std::string_view value);
  // Before sending. Whole seconds for the entire transfer, on the wall clock; 0 (the default)
  // waits forever. A negative value is refused with a logged error.
  void SetTimeout(int seconds);
  // Before sending. Writes a successful body (status 2xx, or a file:// read) into `path` as it
  // arrives instead of keeping it in data(); the body of an error answer still goes to data()
  // and leaves the file alone. With `resume`, a 206 Partial Content answer is appended to
  // what the file holds, while a 200 answer (a server that ignored the Range) replaces it.
  // A transfer that fails half way leaves the bytes received so far in the file.
  void SetBodyFile(std::string path, bool resume = false);

  // Starts the transfer. `onDone`, if given, runs once from a later PollAll when the request
  // ends, successfully or not; never after Abort(). It is dropped once it has run, so it may
  // hold the request; a request that never ends keeps such a callback and itself alive.
  // A second call is refused with a logged error.
  void SendWebRequest(std::function<void()> onDone = {});
  // Abandons the request: it is done at once with "Request aborted" and its callback is
  // dropped. A request that is already done keeps its outcome.
  void Abort();

  const std::string& method() const { return method_; }
  const std::string& url() const { return url_; }
  int timeout() const { return timeout_; }
  const Headers& requestHeaders() const { return requestHeaders_; }

  bool isDone() const { return result_ != WebResult::InProgress; }
  WebResult result() const { return result_; }
  const std::string& error() const { return error_; }
  // The HTTP status once the response's headers are in; 0 before and for file://.
  long responseCode() const { return responseCode_; }
  // The value of the named response header (any case); repeated headers joined with ", ";
  // empty when absent.
  std::string GetResponseHeader(std::string_view name) const;
  // Every header of the final response, in the order received.
  const Headers& GetResponseHeaders() const { return responseHeaders_; }

  // Body bytes of this transfer received so far, in memory or in the body file; grows while
  // the request runs. A resumed download counts only what this transfer brought.
  std::uint64_t downloadedBytes() const { return received_; }
  // The body length the server announced for this transfer; -1 while unknown or when it
  // sent none.
  std::int64_t expectedLength() const;

  const std::vector<std::uint8_t>& data() const { return data_; }
  std::string text() const { return std::string(data_.begin(), data_.end()); }

 private:
  struct Transfer;

  static std::shared_ptr<WebRequest> Make(std::string method, std::string url);
  static std::size_t OnBody(char* bytes, std::size_t size, std::size_t count, void* self);
  static std::size_t OnHeader(char* bytes, std::size_t size, std::size_t count, void* self);

  bool TooLate(const char* what);
  void StoreHeader(std::string_view raw);
  bool StoreBody(const std::uint8_t* bytes, std::size_t size);
  void StartTransfer();
  void Finish(int curlResult);
  void Complete(WebResult result, std::string error);
  void EndTransfer();

  std::string method_;
  std::string url_;
  std::vector<std::uint8_t> body_;
  Headers requestHeaders_;
  int timeout_ = 0;
  std::unique_ptr<BodyFile> bodyFile_;
  bool resume_ = false;
  std::function<void()> onDone_;

  bool sent_ = false;
  WebResult result_ = WebResult::InProgress;
  std::string error_;
  long responseCode_ = 0;
  std::string statusLine_;
  Headers responseHeaders_;
  std::int64_t expectedLength_ = -1;
  std::uint64_t received_ = 0;
  std::vector<std::uint8_t> data_;

  std::unique_ptr<Transfer> transfer_;  // set while curl holds the request
};

}  // namespace engine
