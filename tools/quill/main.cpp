/*
 * Picks the command named by the first argument and returns its exit code. Help that was asked for
 * goes to standard output with code 0; a missing or unknown command prints the usage to standard
 * error with code 2.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "commands.h"
#include "usage.h"

namespace {

int Help(const std::string& command) {
  std::string usage = CommandUsage(command);
  // An empty usage text is the sign that no such command exists.
  if (usage.empty()) {
    std::fprintf(stderr, "quill: unknown command '%s'\n", command.c_str());
    std::fputs(ProgramUsage().c_str(), stderr);
    return 2;
  }
  std::fputs(usage.c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(ProgramUsage().c_str(), stderr);
    return 2;
  }
  std::string command = argv[1];
  Arguments args(argv + 2, argv + argc);
  if (command == "--version") {
    std::printf("quill %s\n", QUILL_VERSION);
    return 0;
  }
  if (command == "--help" || (command == "help" && args.empty())) {
    std::fputs(ProgramUsage().c_str(), stdout);
    return 0;
  }
  if (command == "help") return Help(args.front());
  // Tested before the dispatch, so `quill pack SRC OUT --help` explains the command and packs
  // nothing.
  if (std::find(args.begin(), args.end(), "--help") != args.end()) return Help(command);
  if (command == "run") return RunCommand(args);
  if (command == "pack") return PackCommand(args);
  if (command == "api") return ApiCommand(args);
  if (command == "serve") return ServeCommand(args);
  if (command == "new") return NewCommand(args);
  if (command == "stats") return StatsCommand(args);
  std::fprintf(stderr, "quill: unknown command '%s'\n", command.c_str());
  std::fputs(ProgramUsage().c_str(), stderr);
  return 2;
}
