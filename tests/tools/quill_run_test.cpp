/*
 * Packs small games and runs them with the real program, then judges each run by its exit code and
 * its output. The packages are built in temporary folders, and most runs get their persistent
 * folder there too, so that what one run leaves behind can be controlled. Covered are the way from
 * the splash to the init scene, a downloaded revision that comes before the package, a prefixed
 * package, and arguments that are refused before any game starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/pictures.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using quill::test::RunProcess;

// Neither --skip-splash nor --unthrottled is given: the splash scene has to be seen loading, and
// the time measured below depends on the frame pacing.
TEST(QuillRun, HeadlessRunOfAPackageReachesTheInitScene) {
  quill::test::TempDir root;
  auto png = quill::test::SolidPng(8, 8, 200, 100, 50);
  root.Write("src/package/launcher.png", std::string(png.begin(), png.end()));
  root.Write("src/package/appID.txt", "7\n");
  root.Write("src/version.txt", "1.0.0.1");
  root.Write("src/lua/APP.lua", "engine.Debug.Log('APP idles')");
  ASSERT_EQ(RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/out"}).exitCode, 0);
  auto start = std::chrono::steady_clock::now();
  auto run = RunProcess(QUILL_BINARY, {"run", root.str() + "/out/package", "--persistent", root.str() + "/persistent",
                                       "--cache", root.str() + "/cache", "--headless", "--frames", "400", "--fps", "60"});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Scene loaded: splash"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Scene loaded: init"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("APP idles"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("quill run: 400 frames"), std::string::npos) << run.output;
  // 400 / 60 is about 6.7 seconds. The lower bound of 5.5 leaves some slack, while a run that
  // ignored --fps and went at full speed would finish far sooner.
  EXPECT_GT(seconds, 5.5);  // paced in real time: 400 frames at 60 per second
}

// A revision downloaded earlier shadows a package packed again at the same version; the run
// says so, and how to go back to the package as packed.
TEST(QuillRun, ADownloadedRevisionNotOlderThanThePackageIsNamedAtTheStart) {
  quill::test::TempDir root;
  root.Write("src/version.txt", "1.0.0.2");
  root.Write("src/lua/APP.lua", "engine.Application.Quit(0)");
  ASSERT_EQ(RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/out"}).exitCode, 0);
  const std::string line = "quill run: the persistent folder holds the downloaded revision ";
  const struct {
    const char* revision;
    bool named;
  } cases[] = {{"1.0.0.3", true}, {"1.0.0.2", true}, {"1.0.0.1", false}, {"", false}};
  for (const auto& c : cases) {
    // An empty revision writes no file, so that case runs without a persistent version.txt.
    if (*c.revision) root.Write("persistent/src/version.txt", c.revision);
    auto run = RunProcess(QUILL_BINARY, {"run", root.str() + "/out/package", "--persistent", root.str() + "/persistent",
                                         "--skip-splash", "--unthrottled", "--frames", "60"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Whether the line was found is compared with the flag, so one check covers both the line that
    // must appear and the one that must not.
    EXPECT_EQ(run.output.find(line + c.revision + " (the package is 1.0.0.2); its files come first. Delete '" +
                              root.str() + "/persistent/src' to run the package as packed\n") != std::string::npos,
              c.named)
        << c.revision << "\n" << run.output;
    std::filesystem::remove_all(root.path() / "persistent");
  }
}

// The prefix is a build setting of the "init" scene, so the scene stays readable in a prefixed
// pack; the code bundle is then found through the name map.
TEST(QuillRun, APrefixedPackageBootsThroughTheSettingOfItsInitScene) {
  quill::test::TempDir root;
  root.Write("src/version.txt", "1.0.0.1");
  root.Write("src/lua/APP.lua", "engine.Debug.Log('APP of the prefixed build') engine.Application.Quit(0)");
  // ABHeadInfo has to hold the same text as --prefix in the pack command below, here "abc". The
  // run itself is not told the prefix, so it can learn it only from the package.
  root.Write("src/package/scenes/init.json", R"({"format":"quill-objects","version":1,"objects":[
    {"name":"BuilderHelper","components":[{"type":"BuilderHelper","fields":{"ABHeadInfo":"abc"}}]},
    {"name":"Initializer","components":[{"type":"Initializer"}]}]})");
  ASSERT_EQ(RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/out", "--prefix", "abc"}).exitCode, 0);
  // The scene keeps its plain name while version.txt gets the prefix, so the scene can be opened
  // before the prefix is known.
  EXPECT_TRUE(std::filesystem::exists(root.path() / "out/package/scenes/init.json"));
  EXPECT_TRUE(std::filesystem::exists(root.path() / "out/package/abc_version.txt"));
  auto run = RunProcess(QUILL_BINARY, {"run", root.str() + "/out/package", "--persistent", root.str() + "/persistent",
                                       "--skip-splash", "--unthrottled", "--frames", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("APP of the prefixed build"), std::string::npos) << run.output;
}

TEST(QuillRun, BadInvocationsGiveOneClearLineAndANonZeroExit) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  // /tmp exists but is no package, so the cases that use it show that a bad option is reported
  // before the folder's content. The program file itself serves as a readable file that is not a
  // WAV; QUILL_BINARY is a string literal, which the compiler joins with its neighbours in the
  // expected text.
  const Case cases[] = {
      {{"run", "/nonexistent/package"}, "quill run: package folder '/nonexistent/package' does not exist\n"},
      {{"run"}, "quill run: give exactly one package folder\n"},
      {{"run", "/tmp", "--frames", "ten"}, "quill run: --frames wants a whole number from 1 to 100000000, not 'ten'\n"},
      {{"run", "/tmp", "--screen", "big"}, "quill run: --screen wants WIDTHxHEIGHT, not 'big'\n"},
      {{"run", "/tmp", "--bogus"}, "quill run: unknown option --bogus\n"},
      {{"run", "/tmp", "--log-level", "loud"}, "quill run: --log-level wants error, warn, info or debug, not 'loud'\n"},
      {{"run", "/tmp", "--watchdog", "0"}, "quill run: --watchdog wants a whole number from 1 to 3600, not '0'\n"},
      {{"run", "/tmp", "--mic", "/nonexistent.wav"}, "quill run: --mic wants a WAV file, tone or none; cannot read '/nonexistent.wav'\n"},
      {{"run", "/tmp", "--mic", QUILL_BINARY}, "quill run: --mic: '" QUILL_BINARY "' is not a WAV file of 8, 16, 24 or 32 bits\n"},
  };
  for (const Case& c : cases) {
    auto run = RunProcess(QUILL_BINARY, c.args);
    EXPECT_EQ(run.exitCode, 2) << c.line;
    // The complete output is compared, so a second line, such as a usage text, would fail the
    // test.
    EXPECT_EQ(run.output, c.line);
  }
}

}  // namespace
