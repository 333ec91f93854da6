// quill serve --content DIR [--port P]: the content tree of `quill pack` (OUT/content) over
// HTTP on 127.0.0.1, as the update check and the download workers fetch it. The query
// ("?version=...") is ignored; every request is logged on standard output. A port of 0 takes a
// free one; the first line names the address.
#include <httplib.h>

#include <cstdio>
#include <filesystem>

#include "http_serving/http_serving.h"
#include "serve_modes.h"

namespace fs = std::filesystem;

int ServeContent(const Options& options) {
  std::string error;
  auto port = options.Int("port", 8000, 0, 65535, error);
  if (!port) {
    std::fprintf(stderr, "quill serve: %s\n", error.c_str());
    return 2;
  }
  const std::string dir = options.Value("content", "");
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "quill serve: content folder '%s' does not exist\n", dir.c_str());
    return 2;
  }
  // The folder `quill pack` wrote holds the tree one level down; served as it is, every
  // update check would meet a 404.
  if (!fs::exists(fs::path(dir) / "version.txt", ec) && fs::exists(fs::path(dir) / "content" / "version.txt", ec)) {
    std::fprintf(stderr, "quill serve: '%s' is what quill pack wrote; its content tree is '%s'\n", dir.c_str(),
                 (fs::path(dir) / "content").string().c_str());
    return 2;
  }
  BlockStopSignals();
  httplib::Server server;
  // The library's mount refuses paths that climb out of the folder.
  if (!server.set_mount_point("/", dir)) {
    std::fprintf(stderr, "quill serve: cannot serve '%s'\n", dir.c_str());
    return 2;
  }
  server.set_file_extension_and_mimetype_mapping("ab", "application/octet-stream");
  // Idle kept-alive connections would hold a stop for the default five seconds.
  server.set_keep_alive_timeout(1);
  server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
    std::printf("quill serve: %s %s -> %d (%zu bytes)\n", request.method.c_str(), request.target.c_str(),
                response.status, response.body.size());
    std::fflush(stdout);
  });
  const int bound = *port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", *port) ? *port : -1);
  if (bound <= 0) {
    std::fprintf(stderr, "quill serve: cannot listen on 127.0.0.1:%d\n", *port);
    return 2;
  }
  std::printf("quill serve: content of %s at http://127.0.0.1:%d\n", dir.c_str(), bound);
  std::fflush(stdout);
  http_serving::Serving serving(server);
  return ServeUntilStopped([&] { serving.Listen(); }, [&] { serving.Stop(); });
}
