/*
 * Answers token, recognition, synthesis, upload and download requests with canned or locally
 * stored data. A client first gets the token, which the recognition and synthesis routes then
 * compare with the one held in Impl; upload and download ask for none. The constructor stores the
 * options and registers the routes, after which the caller uses Bind, then Listen, and Stop to
 * end. The handlers reach options, token and logger through the Impl pointer, so these must
 * outlive serving.
 */
#include "speech_server/speech_service.h"

#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "http_serving/http_serving.h"
#include "speech_server/mp3_encode.h"

namespace fs = std::filesystem;

namespace speech_server {
namespace {

std::string RandomHex(int bytes) {
  std::random_device random;
  std::string hex;
  // The mask keeps one byte and the format pads it to two digits, so 4 bytes always give 8
  // characters.
  for (int i = 0; i < bytes; ++i) hex += fmt::format("{:02x}", random() & 0xFF);
  return hex;
}

// A stored file's name is one plain file name: no folder, no "..", no NUL.
bool PlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\", 0) == std::string::npos &&
         name.find('\0') == std::string::npos;
}

void Json(httplib::Response& response, int status, const nlohmann::json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

}  // namespace

struct SpeechService::Impl {
  SpeechServiceOptions options;
  // Made once per service object, so a token handed out by an earlier instance is refused.
  std::string token = RandomHex(16);
  httplib::Server server;
  // Built from server, so server must stay declared before it.
  http_serving::Serving serving{server};
  std::function<void(const std::string&)> logger;

  bool KeysAccepted(const std::string& id, const std::string& secret) const {
    if (id.empty() || secret.empty()) return false;
    // An empty apiKey alone switches the comparison off; secretKey is then not looked at.
    return options.apiKey.empty() || (id == options.apiKey && secret == options.secretKey);
  }

  void Routes() {
    server.Get("/oauth/2.0/token", [this](const httplib::Request& q, httplib::Response& r) {
      if (q.get_param_value("grant_type") != "client_credentials" ||
          !KeysAccepted(q.get_param_value("client_id"), q.get_param_value("client_secret")))
        return Json(r, 401, {{"error", "invalid_client"}, {"error_description", "unknown client id"}});
      Json(r, 200, {{"access_token", token}, {"expires_in", 2592000}});
    });
    server.Post("/server_api", [this](const httplib::Request& q, httplib::Response& r) {
      const std::string sn = RandomHex(8);
      // Failures here come back with HTTP status 200, so a client has to read err_no to notice
      // them.
      if (q.get_param_value("token") != token) return Json(r, 200, {{"err_no", 3302}, {"err_msg", "authentication failed."}, {"sn", sn}});
      if (q.body.empty()) return Json(r, 200, {{"err_no", 3300}, {"err_msg", "speech is empty."}, {"sn", sn}});
      // The inner braces make result an array with one text, not a plain string.
      Json(r, 200, {{"err_no", 0}, {"err_msg", "success."}, {"sn", sn}, {"result", {options.recognisedText}}});
    });
    server.Get("/text2audio", [this](const httplib::Request& q, httplib::Response& r) {
      if (q.get_param_value("tok") != token) return Json(r, 200, {{"err_no", 502}, {"err_msg", "access token invalid or no longer valid"}});
      const std::string text = q.get_param_value("tex");
      if (text.empty()) return Json(r, 200, {{"err_no", 501}, {"err_msg", "text is empty"}});
      // A tone as long as the text would take to speak: a tenth of a second per byte, 0.5 to 5 s.
      const double seconds = std::clamp(0.1 * static_cast<double>(text.size()), 0.5, 5.0);
      // With the limits above, a 3-byte text is raised to 0.5 s, or 8000 samples, and a 100-byte
      // text is cut to 5 s, or 80000 samples.
      std::vector<std::uint8_t> mp3 = EncodeMp3(Tone(seconds, 330, 16000), 16000);
      r.set_content(std::string(mp3.begin(), mp3.end()), "audio/mp3");
    });
    server.Post("/upload", [this](const httplib::Request& q, httplib::Response& r) {
      if (!q.has_file("uploadFile")) return Json(r, 400, {{"error", "no uploadFile part"}});
      const httplib::MultipartFormData file = q.get_file_value("uploadFile");
      if (!PlainFileName(file.filename)) return Json(r, 400, {{"error", "the file name is not a plain name"}});
      const fs::path target = fs::path(options.folder) / file.filename;
      // The random part keeps two uploads of the same name from writing into one temporary file:
      // "a.wav" becomes something like ".a.wav.1f2e3d4c.part". It lies in the target's folder so
      // that the rename stays within one directory.
      const fs::path temporary = fs::path(options.folder) / ("." + file.filename + "." + RandomHex(4) + ".part");
      {
        std::ofstream out(temporary, std::ios::binary);
        out.write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
        // Flushing brings out write errors, such as a full disk, while they can still be reported;
        // a failed open ends up here too. The enclosing block then closes the stream before the
        // rename.
        if (!out.flush()) {
          std::error_code ec;
          fs::remove(temporary, ec);
          return Json(r, 500, {{"error", "cannot store the file"}});
        }
      }
      std::error_code ec;
      // Replaces an earlier file of the same name in one step, so a download does not meet a
      // half-written one.
      fs::rename(temporary, target, ec);
      if (ec) return Json(r, 500, {{"error", "cannot store the file"}});
      Json(r, 200, {{"name", file.filename}, {"size", file.content.size()}});
    });
    server.Get("/download", [this](const httplib::Request& q, httplib::Response& r) {
      const std::string name = q.get_param_value("name");
      if (!PlainFileName(name)) return Json(r, 400, {{"error", "the file name is not a plain name"}});
      std::ifstream in(fs::path(options.folder) / name, std::ios::binary);
      if (!in) return Json(r, 404, {{"error", "no such file"}});
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      r.set_content(bytes, "audio/wav");
    });
    // Looks at logger on each request, so SetLogger works although the routes are already
    // registered. It should be called before Listen, as the assignment is not locked against
    // request threads.
    server.set_logger([this](const httplib::Request& q, const httplib::Response& r) {
      if (logger) logger(q.method + " " + q.path + " -> " + std::to_string(r.status));
    });
    // An idle connection holds its worker thread for about a second at most, which keeps stopping
    // quick.
    server.set_keep_alive_timeout(1);
  }
};

SpeechService::SpeechService(SpeechServiceOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->Routes();
}

// Ends serving before impl_, which the handlers point into, is destroyed.
SpeechService::~SpeechService() { Stop(); }

int SpeechService::Bind(int port) {
  // For port 0 the library returns the port the system chose, or -1 on failure; the other branch
  // gives the same kind of result from a bool.
  if (port == 0) return impl_->server.bind_to_any_port("127.0.0.1");
  return impl_->server.bind_to_port("127.0.0.1", port) ? port : -1;
}

void SpeechService::Listen() { impl_->serving.Listen(); }

void SpeechService::Stop() { impl_->serving.Stop(); }

void SpeechService::SetLogger(std::function<void(const std::string&)> logger) { impl_->logger = std::move(logger); }

}  // namespace speech_server
