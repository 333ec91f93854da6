// quill serve --speech-port P --files DIR [--text TEXT] [--api-key K --secret-key S]: the
// development speech service (token, recognition, synthesis) and file service (upload,
// download by name) on 127.0.0.1. A port of 0 takes a free one; the first line names the
// address. Requests are logged by path only, since queries carry keys and tokens.
#include <cstdio>
#include <filesystem>

#include "serve_modes.h"
#include "speech_server/speech_service.h"

namespace fs = std::filesystem;

int ServeSpeech(const Options& options) {
  std::string error;
  auto port = options.Int("speech-port", 8001, 0, 65535, error);
  if (!port) {
    std::fprintf(stderr, "quill serve: %s\n", error.c_str());
    return 2;
  }
  speech_server::SpeechServiceOptions settings;
  settings.folder = options.Value("files", "");
  std::error_code ec;
  if (settings.folder.empty() || !fs::is_directory(settings.folder, ec)) {
    std::fprintf(stderr, "quill serve: give an existing folder for the uploads with --files DIR\n");
    return 2;
  }
  settings.recognisedText = options.Value("text", settings.recognisedText);
  settings.apiKey = options.Value("api-key", "");
  settings.secretKey = options.Value("secret-key", "");
  if (settings.apiKey.empty() != settings.secretKey.empty()) {
    std::fprintf(stderr, "quill serve: give --api-key and --secret-key together\n");
    return 2;
  }
  BlockStopSignals();
  speech_server::SpeechService service(settings);
  service.SetLogger([](const std::string& line) {
    std::printf("quill serve: %s\n", line.c_str());
    std::fflush(stdout);
  });
  const int bound = service.Bind(*port);
  if (bound <= 0) {
    std::fprintf(stderr, "quill serve: cannot listen on 127.0.0.1:%d\n", *port);
    return 2;
  }
  std::printf("quill serve: speech and files at http://127.0.0.1:%d\n", bound);
  std::fflush(stdout);
  return ServeUntilStopped([&] { service.Listen(); }, [&] { service.Stop(); });
}
