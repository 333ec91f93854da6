#pragma once
// A development speech service and file service on one loopback HTTP server:
//   GET  /oauth/2.0/token   a token for any non-empty client id and secret (or, when keys
//                           are configured, for those alone)
//   POST /server_api        recognition: the configured text for any non-empty audio
//   GET  /text2audio        synthesis: an MP3 tone as long as the text, or a JSON error
//   POST /upload            a multipart form's "uploadFile" part stored in the folder
//   GET  /download?name=N   the stored file N
// Requests are logged by path only: queries carry keys and tokens.
#include <functional>
#include <memory>
#include <string>

namespace speech_server {

struct SpeechServiceOptions {
  std::string folder;                 // where uploads are stored
  std::string recognisedText = "你好，这是一条语音消息";
  std::string apiKey;                 // empty: any key
  std::string secretKey;
};

class SpeechService {
 public:
  explicit SpeechService(SpeechServiceOptions options);
  ~SpeechService();
  SpeechService(const SpeechService&) = delete;
  SpeechService& operator=(const SpeechService&) = delete;

  // Binds 127.0.0.1:`port` (0: a free one); the bound port, or -1.
  int Bind(int port);
  // Serves until Stop; call after Bind.
  void Listen();
  void Stop();
  // Each request as "METHOD /path -> status".
  void SetLogger(std::function<void(const std::string&)> logger);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace speech_server
