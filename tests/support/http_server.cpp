/*
 * Runs a real HTTP server on a loopback port for tests, with replies that can be delayed, sent in
 * paced chunks or cut short. Each request is turned into an HttpRequest, stored, and matched by
 * method and path to a handler, whose HttpReply is then sent. Handlers run on the server's worker
 * threads while the test registers and inspects from its own, so one mutex guards the handler map
 * and the request list. Stop() ends pending delays before it joins the listening thread.
 */
#include "support/http_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace quill::test {
namespace {

// Header names compare without regard to case. The casts to unsigned char are needed because
// tolower is undefined for negative values.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Decodes one form or query component, so "a+b%20c" becomes "a b c". A percent sign without two
// hex digits after it is kept as it stands.
std::string DecodeComponent(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() &&
               std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// "a=1&b=2" into its pairs, in order (httplib's own map sorts them by name).
void AddPairs(std::string_view text, std::vector<std::pair<std::string, std::string>>& pairs) {
  while (!text.empty()) {
    const std::size_t amp = text.find('&');
    const std::string_view pair = text.substr(0, amp);
    // Empty pieces, as in "a=1&&b=2", are skipped.
    if (!pair.empty()) {
      const std::size_t eq = pair.find('=');
      // A name without "=" gets an empty value. The split comes before the decoding, so an encoded
      // "=" or "&" stays part of its name or value.
      pairs.emplace_back(DecodeComponent(pair.substr(0, eq)),
                         eq == std::string_view::npos ? "" : DecodeComponent(pair.substr(eq + 1)));
    }
    if (amp == std::string_view::npos) break;
    text.remove_prefix(amp + 1);
  }
}

HttpRequest Record(const httplib::Request& in) {
  HttpRequest out;
  out.method = in.method;
  out.path = in.path;
  // The query is cut from the raw target because in.params has already lost the order of the
  // pairs.
  if (const std::size_t mark = in.target.find('?'); mark != std::string::npos) {
    out.query = in.target.substr(mark + 1);
    AddPairs(out.query, out.params);
  }
  for (const auto& [name, value] : in.headers) out.headers.emplace_back(name, value);
  // Only the start is compared, so a charset after the type does no harm. Body pairs follow the
  // query pairs in params.
  if (in.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
    AddPairs(in.body, out.params);
  out.body = in.body;
  for (const auto& [name, file] : in.files)
    out.parts.push_back({file.name, file.filename, file.content_type, file.content});
  return out;
}

// "bytes=a-b", "bytes=a-" or "bytes=-n" against a body of `size` bytes: the first and last
// byte, or false when the header is not one such range.
bool ParseRange(const std::string& header, std::size_t size, std::size_t& first, std::size_t& last,
                bool& satisfiable) {
  if (header.rfind("bytes=", 0) != 0 || header.find(',') != std::string::npos) return false;
  const std::string spec = header.substr(6);
  const std::size_t dash = spec.find('-');
  if (dash == std::string::npos) return false;
  const std::string from = spec.substr(0, dash);
  const std::string to = spec.substr(dash + 1);
  auto number = [](const std::string& text, std::size_t& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoull(text);
    return true;
  };
  std::size_t a = 0;
  std::size_t b = 0;
  if (from.empty()) {
    if (!number(to, b)) return false;
    // The suffix form counts from the end: "bytes=-4" of 10 bytes gives 6 to 9. The min lets a
    // suffix longer than the body mean all of it.
    satisfiable = b > 0 && size > 0;
    first = size - std::min(b, size);
    last = size == 0 ? 0 : size - 1;
    return true;
  }
  if (!number(from, a)) return false;
  // A reversed range such as "bytes=5-2" counts as no range, so the whole body is sent instead of
  // a 416.
  if (!to.empty() && (!number(to, b) || b < a)) return false;
  satisfiable = a < size;
  first = a;
  // An end past the body is pulled back: "bytes=8-20" of 10 bytes gives 8 to 9. With an empty body
  // size - 1 wraps, but then satisfiable is false and RangedReply does not use last.
  last = to.empty() ? size - 1 : std::min(b, size - 1);
  return true;
}

}  // namespace

// Returns the first match. An absent header and an empty one both give "", so HasHeader is there
// to tell them apart.
std::string HttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (SameName(key, name)) return value;
  return "";
}

bool HttpRequest::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& header) { return SameName(header.first, name); });
}

std::string HttpRequest::Param(std::string_view name) const {
  for (const auto& [key, value] : params)
    if (key == name) return value;
  return "";
}

// The pointer leads into parts, so it holds only while this request lives and its parts are
// unchanged.
const HttpPart* HttpRequest::Part(std::string_view name) const {
  for (const HttpPart& part : parts)
    if (part.name == name) return &part;
  return nullptr;
}

HttpReply HttpReply::Text(int status, std::string body) {
  HttpReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

// Answers with the whole body when there is no usable Range header, with 416 when the range lies
// outside the body, and otherwise with 206 and the slice.
HttpReply RangedReply(const HttpRequest& request, std::string body, std::string contentType,
                      Pace pace) {
  HttpReply reply;
  reply.contentType = std::move(contentType);
  reply.pace = pace;
  reply.headers.emplace_back("Accept-Ranges", "bytes");
  std::size_t first = 0;
  std::size_t last = 0;
  bool satisfiable = false;
  if (!ParseRange(request.Header("Range"), body.size(), first, last, satisfiable)) {
    reply.body = std::move(body);
    return reply;
  }
  if (!satisfiable) {
    reply.status = 416;
    reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(body.size()));
    return reply;
  }
  reply.status = 206;
  reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                  std::to_string(last) + "/" +
                                                  std::to_string(body.size()));
  // Both ends are inclusive, hence the + 1: "bytes=2-5" of 10 bytes sends 4 bytes under "bytes
  // 2-5/10".
  reply.body = body.substr(first, last - first + 1);
  return reply;
}

struct HttpServer::Impl {
  httplib::Server server;
  std::thread thread;
  // Atomic because worker threads poll it in Pause without taking the mutex.
  std::atomic<bool> stopping{false};

  mutable std::mutex mutex;
  std::map<std::pair<std::string, std::string>, Handler> handlers;
  std::vector<HttpRequest> received;

  // Sleeps for `delay` in short steps; false when the server is stopping.
  bool Pause(std::chrono::milliseconds delay) const {
    const auto end = std::chrono::steady_clock::now() + delay;
    while (std::chrono::steady_clock::now() < end) {
      // Checked about every 5 ms, so even a long delay does not hold up Stop() for its full
      // length.
      if (stopping) return false;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          std::chrono::milliseconds(5), end - std::chrono::steady_clock::now()));
    }
    return !stopping;
  }

  void Answer(const httplib::Request& in, httplib::Response& out) {
    // httplib would cut every body by the Range header on its own; the replies decide.
    const_cast<httplib::Request&>(in).ranges.clear();
    HttpRequest request = Record(in);
    Handler handler;
    {
      // The handler is copied out and called after the lock is released. A slow handler then
      // blocks no other request, and one that calls Handle() or requests() does not deadlock.
      std::lock_guard<std::mutex> lock(mutex);
      received.push_back(request);
      // HEAD is answered by the GET handler, while the stored request keeps "HEAD" as its method.
      const std::string method = request.method == "HEAD" ? "GET" : request.method;
      if (auto it = handlers.find({method, request.path}); it != handlers.end())
        handler = it->second;
    }
    HttpReply reply = HttpReply::Text(404, "no handler");
    if (handler) {
      try {
        reply = handler(request);
      } catch (const std::exception& e) {
        // An exception from a handler becomes a 500 with its message, so the client sees it as a
        // reply.
        reply = HttpReply::Text(500, e.what());
      }
    }
    if (!Pause(reply.answerDelay)) return;
    out.status = reply.status;
    for (const auto& [name, value] : reply.headers) out.set_header(name, value);
    const bool truncated = reply.truncateAt < reply.body.size();
    if ((reply.pace.chunkSize == 0 && !truncated) || reply.body.empty()) {
      out.set_content(reply.body, reply.contentType.c_str());
      return;
    }
    // The provider is called after Answer has returned, so the body is moved into shared storage
    // that the lambda keeps alive.
    auto body = std::make_shared<std::string>(std::move(reply.body));
    Pace pace = reply.pace;
    // A reply that is only truncated has no chunk size; the whole body then counts as one chunk.
    if (pace.chunkSize == 0) pace.chunkSize = body->size();
    // The full size is announced even when the body will be cut, so the client sees the transfer
    // end before the promised length.
    out.set_content_provider(body->size(), reply.contentType,
                             [this, body, pace, cut = reply.truncateAt](std::size_t offset, std::size_t length,
                                                                        httplib::DataSink& sink) {
                               if (offset >= cut || !Pause(pace.chunkDelay)) return false;
                               // With a 10-byte body, chunks of 4 and a cut at 7, the pieces are 4
                               // and 3 bytes; the next call finds the offset at the cut and
                               // returns false, which aborts the transfer.
                               const std::size_t piece = std::min({length, pace.chunkSize, cut - offset});
                               return sink.write(body->data() + offset, piece);
                             });
  }
};

HttpServer::HttpServer(std::size_t threads) : impl_(std::make_unique<Impl>()) {
  httplib::Server& server = impl_->server;
  server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // One request per connection: an idle kept-alive connection would hold its thread, and
  // Stop(), for the whole keep-alive time.
  server.set_keep_alive_max_count(1);
  // The raw pointer is enough, because the destructor calls Stop(), which joins the listening
  // thread before impl_ is released.
  auto answer = [impl = impl_.get()](const httplib::Request& in, httplib::Response& out) {
    impl->Answer(in, out);
  };
  server.Get(".*", answer);
  server.Post(".*", answer);
  server.Put(".*", answer);
  server.Patch(".*", answer);
  server.Delete(".*", answer);
  server.Options(".*", answer);

  // Binding happens here and not in the thread, so the port is known, and a failure can be thrown,
  // before listening begins.
  port_ = server.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("HttpServer: cannot bind to 127.0.0.1");
  impl_->thread = std::thread([&server] { server.listen_after_bind(); });
  // Waits up to about two seconds, so a test can send its first request as soon as the constructor
  // returns.
  for (int i = 0; i < 1000 && !server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (!server.is_running()) {
    // The destructor does not run when a constructor throws, and destroying a thread that is still
    // joinable would terminate the program.
    Stop();
    throw std::runtime_error("HttpServer: the server did not start");
  }
}

HttpServer::~HttpServer() { Stop(); }

void HttpServer::Stop() {
  // Makes a second call harmless, such as the destructor's after an explicit Stop().
  if (!impl_->thread.joinable()) return;
  // The flag is set first so that replies waiting in Pause give up; otherwise the join would last
  // until their delays had run out.
  impl_->stopping = true;
  impl_->server.stop();
  impl_->thread.join();
}

std::string HttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void HttpServer::Handle(std::string method, std::string path, Handler handler) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // A later handler for the same method and path replaces the earlier one, so a test can change an
  // answer midway.
  impl_->handlers[{std::move(method), std::move(path)}] = std::move(handler);
}

void HttpServer::ServeBody(std::string path, std::string body, Pace pace) {
  Handle("GET", std::move(path), [body = std::move(body), pace](const HttpRequest& request) {
    // The captured body is copied for each request, so it can be served any number of times.
    return RangedReply(request, body, "application/octet-stream", pace);
  });
}

void HttpServer::ServeFile(std::string path, std::filesystem::path file, Pace pace) {
  Handle("GET", std::move(path), [file = std::move(file), pace](const HttpRequest& request) {
    // The file is opened anew for each request, so changes between requests show up and a missing
    // file gives a 404.
    std::ifstream in(file, std::ios::binary);
    if (!in) return HttpReply::Text(404, "no file " + file.string());
    std::ostringstream content;
    content << in.rdbuf();
    return RangedReply(request, content.str(), "application/octet-stream", pace);
  });
}

std::vector<HttpRequest> HttpServer::requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // Returns a copy made under the lock, since workers may still be adding requests.
  return impl_->received;
}

std::size_t HttpServer::requestCount(std::string_view path) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // Counts requests of every method, HEAD included, and whether or not a handler was found; the
  // query is not part of path.
  return static_cast<std::size_t>(
      std::count_if(impl_->received.begin(), impl_->received.end(),
                    [&](const HttpRequest& r) { return r.path == path; }));
}

}  // namespace quill::test
