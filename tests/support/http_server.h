#pragma once
// A loopback HTTP server for tests: started on 127.0.0.1 at a free port, answering through
// handlers the test registers, recording every request it receives.
//
//   HttpServer server;
//   server.Handle("POST", "/echo",
//                 [](const HttpRequest& r) { return HttpReply::Text(200, r.body); });
//   server.ServeBody("/big.bin", bytes, {.chunkSize = 1024, .chunkDelay = 20ms});
//   auto request = engine::WebRequest::Get(server.url("/big.bin"));
//
// Handlers run on the server's own threads: they should only build replies from the request
// and from data the test does not change meanwhile. Everything else (requests(), Handle)
// may be called from the test's thread at any time.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill::test {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpPart {
  std::string name;
  std::string fileName;
  std::string contentType;
  std::string content;
};

struct HttpRequest {
  std::string method;
  std::string path;   // without the query
  std::string query;  // as sent, still escaped, without the "?"
  // httplib drops headers with an empty value and percent-decodes the others.
  HttpHeaders headers;
  // Query parameters and the fields of a url-encoded form body, decoded, in order.
  std::vector<std::pair<std::string, std::string>> params;
  // The raw body; empty for a multipart form, whose parts are in `parts`.
  std::string body;
  std::vector<HttpPart> parts;

  // The first value of the named header (any case), "" when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // The first value of the named parameter, "" when absent.
  std::string Param(std::string_view name) const;
  // The named multipart part, null when absent.
  const HttpPart* Part(std::string_view name) const;
};

// How a body goes out: all at once, or in pieces with a pause before each.
struct Pace {
  std::size_t chunkSize = 0;  // 0: the whole body at once
  std::chrono::milliseconds chunkDelay{0};
};

struct HttpReply {
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  HttpHeaders headers;
  Pace pace;
  // A pause before the status line, for a server that accepts and then says nothing.
  std::chrono::milliseconds answerDelay{0};
  // The body's full length is announced but the connection closes after this many bytes.
  std::size_t truncateAt = static_cast<std::size_t>(-1);

  static HttpReply Text(int status, std::string body);
};

// The reply for a resource `body` that honours a single "Range: bytes=first-last",
// "bytes=first-" or "bytes=-suffix": 206 with Content-Range, 416 when the range starts past
// the end; 200 with the whole body when there is no Range or several ranges.
HttpReply RangedReply(const HttpRequest& request, std::string body,
                      std::string contentType = "application/octet-stream", Pace pace = {});

class HttpServer {
 public:
  using Handler = std::function<HttpReply(const HttpRequest&)>;

  // Listening once constructed; throws std::runtime_error when it cannot start. `threads`
  // bounds the requests served at once; each connection carries one request and is closed.
  explicit HttpServer(std::size_t threads = 16);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(std::string_view path = "") const;

  // The handler for `method` (GET also answers HEAD) and the exact `path`; replaces an
  // earlier one. A request without a handler gets 404 "no handler".
  void Handle(std::string method, std::string path, Handler handler);
  // GET `path` answers `body` through RangedReply.
  void ServeBody(std::string path, std::string body, Pace pace = {});
  // GET `path` answers the file's current content through RangedReply, 404 when it is missing.
  void ServeFile(std::string path, std::filesystem::path file, Pace pace = {});

  // Every request received so far, in arrival order.
  std::vector<HttpRequest> requests() const;
  std::size_t requestCount(std::string_view path) const;

  // Ends paced and delayed replies early, closes the connections and joins the server's
  // thread. Also done by the destructor; a second call does nothing.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace quill::test
