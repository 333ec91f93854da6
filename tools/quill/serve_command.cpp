// quill serve: the development servers on loopback. Each mode keeps its logic in its own file.
#include <cstdio>

#include "commands.h"
#include "options.h"
#include "serve_game.h"

int ServeCommand(const Arguments& args) {
  std::string error;
  auto options = ParseOptions(args, {"game-port", "key-seed", "key-prefix"}, {}, error);
  if (!options) {
    std::fprintf(stderr, "quill serve: %s\n", error.c_str());
    return 2;
  }
  if (options->Has("game-port")) return ServeGame(*options);
  std::fputs("quill serve: give --game-port P\n", stderr);
  return 2;
}
