#include <cstdio>
#include <string>

#include "commands.h"

namespace {

void Usage() {
  std::fputs(
      "usage: quill run PACKAGE [--persistent DIR] [--data DIR] [--cache DIR] [--headless]\n"
      "                 [--frames N] [--fps N] [--screen WxH] [--unthrottled]\n"
      "       quill pack SRC OUT [--prefix TEXT] [--head TEXT] [--since OLD_CONTENT]\n"
      "       quill serve --content DIR [--port P]\n"
      "       quill serve --game-port P [--key-seed N] [--key-prefix TEXT]\n"
      "       quill api      (the scripts' API reference, markdown)\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return 2;
  }
  std::string command = argv[1];
  Arguments args(argv + 2, argv + argc);
  if (command == "run") return RunCommand(args);
  if (command == "pack") return PackCommand(args);
  if (command == "api") return ApiCommand(args);
  if (command == "serve") return ServeCommand(args);
  std::fprintf(stderr, "quill: unknown command '%s'\n", command.c_str());
  Usage();
  return 2;
}
