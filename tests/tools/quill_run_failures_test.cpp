// How `quill run` ends when the application cannot start, fails later, loops or floods the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using quill::test::RunProcess;
namespace fs = std::filesystem;

// Drops the newlines at the end, then takes what follows the last one left: "a\nb\n\n" gives "b".
// Without any newline find_last_of returns npos, and npos + 1 wraps to 0, so the whole text is
// returned. Empty output gives an empty string.
std::string LastLine(const std::string& output) {
  std::string text = output.substr(0, output.find_last_not_of('\n') + 1);
  return text.substr(text.find_last_of('\n') + 1);
}

// The search goes on one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Nothing is packed in advance. Packing and running are separate steps so that a test can change
// the packed files in between, or run another folder instead.
class QuillRunApp : public ::testing::Test {
 protected:
  // Packs a game whose application module is `app` and runs it; extra arguments follow.
  quill::test::ProcessResult PackAndRun(const std::string& app, std::vector<std::string> extra = {}) {
    Pack(app);
    return Run(std::move(extra));
  }
  // ASSERT_EQ returns without a value, so it has to stand in a void function like this one and not
  // in PackAndRun.
  void Pack(const std::string& app) {
    root.Write("src/version.txt", "1.0.0.1");
    root.Write("src/lua/APP.lua", app);
    auto pack = RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/out"});
    ASSERT_EQ(pack.exitCode, 0) << pack.output;
  }
  // An empty package name means the one Pack wrote. The limit of 300 frames ends a run whose
  // application never quits by itself.
  quill::test::ProcessResult Run(std::vector<std::string> extra, const std::string& package = "") {
    std::vector<std::string> args{"run", package.empty() ? root.str() + "/out/package" : package,
                                  "--unthrottled", "--skip-splash", "--frames", "300"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProcess(QUILL_BINARY, args, 60);
  }
  quill::test::TempDir root;
};

TEST_F(QuillRunApp, AnApplicationThatCannotStartEndsWithExitTwoAndOneLastLine) {
  // Writing a file creates the folder, so the run gets past the check that the folder exists and
  // fails on the missing module instead.
  root.Write("empty/.keep", "");
  auto empty = Run({}, root.str() + "/empty");
  EXPECT_EQ(empty.exitCode, 2) << empty.output;
  EXPECT_EQ(LastLine(empty.output).rfind("quill run: the application did not start: chunk:1: module 'APP' not found", 0), 0u)
      << empty.output;

  auto syntax = PackAndRun("local = 1");
  EXPECT_EQ(syntax.exitCode, 2) << syntax.output;
  EXPECT_NE(LastLine(syntax.output).find(": APP:1:"), std::string::npos) << syntax.output;
  EXPECT_EQ(LastLine(syntax.output).rfind("quill run: the application did not start: ", 0), 0u);

  // This one compiles and fails only when the module is run; it must end the same way as a module
  // that does not compile.
  auto raising = PackAndRun("error('no start today')");
  EXPECT_EQ(raising.exitCode, 2) << raising.output;
  EXPECT_NE(LastLine(raising.output).find("no start today"), std::string::npos) << raising.output;
}

TEST_F(QuillRunApp, TheSourceTreeOrThePackOutputInPlaceOfThePackageSaysWhatToRun) {
  Pack("engine.Application.Quit(0)");
  struct Case {
    std::string folder;
    std::string lastLine;
  };
  const Case cases[] = {
      {root.str() + "/src", "quill run: '" + root.str() + "/src' is a source tree, not a package: pack it first (quill pack " +
                                root.str() + "/src OUT), then run OUT/package"},
      {root.str() + "/out", "quill run: '" + root.str() + "/out' is what quill pack wrote; the package is '" + root.str() +
                                "/out/package'"},
  };
  for (const Case& c : cases) {
    auto run = Run({}, c.folder);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    // The whole output is compared, so the folder has to be refused before anything else is
    // logged.
    EXPECT_EQ(run.output, c.lastLine + "\n");
  }
  // The same package runs from its proper folder, so the refusals above come from the folder given
  // and not from the package.
  EXPECT_EQ(Run({}).exitCode, 0);
}

TEST_F(QuillRunApp, ACorruptedCodeBundleEndsTheRunLikeAMissingModule) {
  Pack("engine.Application.Quit(0)");
  const fs::path code = root.path() / "out/package/resources/code.ab";
  ASSERT_TRUE(fs::exists(code));
  // The bundle stays in place under its name and only its content is replaced, so this is the
  // unreadable bundle, not the absent one.
  std::ofstream(code, std::ios::binary | std::ios::trunc) << "not a bundle at all";
  auto run = Run({});
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(LastLine(run.output).find("module 'APP' not found"), std::string::npos) << run.output;
}

// The outer routine yields first, so the application has started before anything fails. From then
// on it starts a routine each frame that raises at once. Over 300 frames that would be nearly 300
// equal lines; at most five may show the text, and a line with a count stands for the rest.
TEST_F(QuillRunApp, ALaterErrorKeepsTheGameRunningAndItsFloodCollapses) {
  auto run = PackAndRun(R"(
    local runner = engine.GameObject.Find('Coroutine_Runner'):GetComponent('Coroutine_Runner')
    runner:StartCoroutine(function()
      while true do
        coroutine.yield()
        runner:StartCoroutine(function() error('every frame') end)
      end
    end)
  )");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("quill run: 300 frames"), std::string::npos);
  EXPECT_LE(Occurrences(run.output, "every frame"), 5u) << run.output;
  EXPECT_NE(run.output.find("times: Lua routine failed: "), std::string::npos) << run.output;
}

// A process exit status commonly keeps only eight bits, in which 300 would turn into 300 - 256 =
// 44. The run warns and exits with 1 instead; 7 is in range and passes through.
TEST_F(QuillRunApp, QuitOutsideAByteIsRefusedAndExitsOne) {
  auto run = PackAndRun("engine.Application.Quit(300)");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("[warn] Application.Quit: exit code 300 is outside 0 to 255; exiting with 1"),
            std::string::npos);
  auto inRange = PackAndRun("engine.Application.Quit(7)");
  EXPECT_EQ(inRange.exitCode, 7) << inRange.output;
}

// The first routine yields once and then spins without yielding, which would hold up the frame for
// good. The second waits until frame 10 is past, so its line and its Quit are reached only if
// stopping the first lets later frames run.
TEST_F(QuillRunApp, TheWatchdogStopsARunawayLoopAndTheGameGoesOn) {
  auto run = PackAndRun(R"(
    local runner = engine.GameObject.Find('Coroutine_Runner'):GetComponent('Coroutine_Runner')
    runner:StartCoroutine(function()
      coroutine.yield()
      while true do end
    end)
    runner:StartCoroutine(function()
      coroutine.yield(function() return engine.Time.frameCount > 10 end)
      engine.Debug.Log('[test] still going at frame ' .. engine.Time.frameCount)
      engine.Application.Quit(0)
    end)
  )", {"--watchdog", "1"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Lua routine failed: APP:5: stopped by the watchdog after running 1 seconds"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("[test] still going at frame"), std::string::npos) << run.output;
}

TEST_F(QuillRunApp, TheLogLevelHidesLowerLinesAndAPartlyReadVersionIsWarnedAbout) {
  Pack("engine.Debug.Log('[test] info'); engine.Debug.LogWarning('[test] warning'); engine.Application.Quit(0)");
  // Written after packing, straight into the package, so only the run gets to read it. "1.x" is
  // taken as 1.0.0.0.
  root.Write("out/package/version.txt", "1.x");
  auto warn = Run({"--log-level", "warn"});
  EXPECT_EQ(warn.exitCode, 0) << warn.output;
  EXPECT_EQ(warn.output.find("[info]"), std::string::npos) << warn.output;
  EXPECT_NE(warn.output.find("[warn] [test] warning"), std::string::npos) << warn.output;
  // Exactly once: the warning must neither be lost nor repeated if the version is read again.
  EXPECT_EQ(Occurrences(warn.output, "version.txt: '1.x' does not read as a version of four numbers; taken as 1.0.0.0"), 1u)
      << warn.output;
  // One level higher, the two warnings seen in the run before have to be gone as well.
  auto error = Run({"--log-level", "error"});
  EXPECT_EQ(error.output.find("[warn]"), std::string::npos) << error.output;
}

}  // namespace
