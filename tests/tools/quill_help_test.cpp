// The program's help, its version, and the starter game of `quill new`.
#include <gtest/gtest.h>

#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using quill::test::RunProcess;

// For each command, `quill help X` must contain the listed fragments and `quill X --help` must
// print the very same text, so the fragments are searched only once. The general help is captured
// after that and used again for the unknown command at the end.
TEST(QuillHelp, EveryCommandShowsItsOptionsWithDefaultsThreeWays) {
  struct Case {
    const char* command;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"run", {"--watchdog SECONDS", "--log-level LEVEL", "(default: info)", "--skip-splash", "(default: 60)",
               "--fps N", "--frames N", "--screen WxH", "(default: 1334x750)", "--persistent DIR", "--cache DIR",
               "--data DIR", "--headless", "--unthrottled"}},
      {"pack", {"--prefix TEXT", "--head TEXT", "--since OLD", "--sign KEY", "(default: unsigned)"}},
      {"serve", {"--content DIR", "--port P", "(default: 8000)", "--game-port P", "--key-seed N", "--key-prefix TEXT",
                 "--speech-port P", "--files DIR", "--text TEXT"}},
      {"stats", {"quill stats FILE", "--plot OUT.png"}},
      {"new", {"quill new DIR"}},
      {"api", {"quill api"}},
  };
  for (const Case& c : cases) {
    auto help = RunProcess(QUILL_BINARY, {"help", c.command});
    EXPECT_EQ(help.exitCode, 0) << c.command;
    for (const std::string& part : c.shown) EXPECT_NE(help.output.find(part), std::string::npos) << c.command << ": " << part;
    auto asOption = RunProcess(QUILL_BINARY, {c.command, "--help"});
    EXPECT_EQ(asOption.exitCode, 0);
    EXPECT_EQ(asOption.output, help.output);
  }
  auto all = RunProcess(QUILL_BINARY, {"--help"});
  EXPECT_EQ(all.exitCode, 0);
  for (const char* command : {"quill run", "quill pack", "quill serve", "--game-port P", "--speech-port P",
                              "quill new", "quill stats", "quill api", "quill help"})
    EXPECT_NE(all.output.find(command), std::string::npos) << command;
  auto version = RunProcess(QUILL_BINARY, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so this tests the prefix
  // and leaves the version number open.
  EXPECT_EQ(version.output.rfind("quill ", 0), 0u);
  auto unknown = RunProcess(QUILL_BINARY, {"help", "bogus"});
  EXPECT_EQ(unknown.exitCode, 2);
  // The error line comes first and the whole `--help` text follows it, so a change to the general
  // help needs no edit here.
  EXPECT_EQ(unknown.output, "quill: unknown command 'bogus'\n" + all.output) << "the commands there are follow";
}

TEST(QuillNew, TheStarterGamePacksAndRunsAtOnce) {
  quill::test::TempDir root;
  auto made = RunProcess(QUILL_BINARY, {"new", root.str() + "/game"});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  auto pack = RunProcess(QUILL_BINARY, {"pack", root.str() + "/game", root.str() + "/out"});
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  // The starter script quits by itself after 60 frames, as the last line searched for below says;
  // the 600 frames are only a limit that ends the run should it fail to quit.
  auto run = RunProcess(QUILL_BINARY, {"run", root.str() + "/out/package", "--skip-splash", "--unthrottled", "--frames", "600"}, 60);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const char* line : {"[starter] Hello from the starter game.", "[starter] badge: 16 x 16 pixels",
                           "[starter] Player(Clone) started", "[starter] 60 frames played; quitting"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;

  // The folder now holds the game made above, so a second `new` must refuse it with exit code 2
  // and name the folder.
  auto again = RunProcess(QUILL_BINARY, {"new", root.str() + "/game"});
  EXPECT_EQ(again.exitCode, 2);
  EXPECT_EQ(again.output, "quill new: '" + root.str() + "/game' exists and is not an empty folder\n");
}

}  // namespace
