// quill serve: development servers on loopback, one mode per file (serve_modes.h).
#include <cstdio>

#include "commands.h"
#include "serve_modes.h"

namespace {

// Built on first use and kept, so the returned reference stays valid. Each mode repeats its own
// option in `valued`, because ParseOptions is told of no others.
const std::vector<ServeMode>& Modes() {
  static const std::vector<ServeMode> modes = {
      {"content", {"content", "port"}, {}, "quill serve --content DIR [--port P]", ServeContent},
      {"game-port", {"game-port", "key-seed", "key-prefix"}, {}, "quill serve --game-port P [--key-seed N] [--key-prefix TEXT]",
       ServeGame},
      {"speech-port", {"speech-port", "files", "text", "api-key", "secret-key"}, {},
       "quill serve --speech-port P --files DIR [--text TEXT] [--api-key K --secret-key S]", ServeSpeech},
  };
  return modes;
}

int Usage(const std::string& message) {
  std::fprintf(stderr, "quill serve: %s\n", message.c_str());
  for (const ServeMode& mode : Modes()) std::fprintf(stderr, "usage: %s\n", mode.usage.c_str());
  return 2;
}

}  // namespace

int ServeCommand(const Arguments& args) {
  for (const ServeMode& mode : Modes()) {
    bool picked = false;
    // Matches the whole word before any parsing, since the mode decides which options are
    // accepted. When two modes are named, table order settles it: "--game-port 1 --content d"
    // picks content, whose option set has no game-port.
    for (const std::string& arg : args) picked |= arg == "--" + mode.option;
    if (!picked) continue;
    std::string error;
    auto options = ParseOptions(args, mode.valued, mode.switches, error);
    if (!options) return Usage(error);
    if (!options->positional.empty()) return Usage("unexpected argument '" + options->positional[0] + "'");
    return mode.run(*options);
  }
  return Usage("name what to serve");
}
