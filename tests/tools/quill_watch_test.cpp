/*
 * Runs a packed game that watches its source tree, rewrites one Lua module while the game is
 * running, and follows the effect through the log. Each edit is made only after the line that
 * answers the previous one has appeared, so the steps cannot overtake each other. A last test
 * checks that a folder that cannot be watched is refused at the start.
 */
#include <gtest/gtest.h>

#include "support/pictures.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

// A module that answers a number; the game logs the answer whenever it changes.
std::string Answer(const std::string& body) { return "local M = {}\n" + body + "\nreturn M\n"; }

TEST(QuillRunWatch, AChangedModuleAnswersInALaterFrameAndOneThatFailsToCompileKeepsItsOldCode) {
  quill::test::TempDir root;
  auto png = quill::test::SolidPng(8, 8, 200, 100, 50);
  root.Write("src/package/launcher.png", std::string(png.begin(), png.end()));
  root.Write("src/package/appID.txt", "7\n");
  root.Write("src/version.txt", "1.0.0.1");
  // The module is required once and its table is kept in a local, so a reload has to put the new
  // function into that same table to be seen. The function is looked up afresh on each update, and
  // a line is logged only when the answer differs from the last one.
  root.Write("src/lua/APP.lua", R"(
    local answer = require('game.answer')
    local tid = engine.GameObject.New('ticker'):AddComponent('Fern.TID')
    local last
    tid.onUpdate = function()
      local now = answer.value()
      if now ~= last then
        last = now
        engine.Debug.Log('the answer is ' .. tostring(now) .. ' in frame ' .. engine.Time.frameCount)
      end
    end
  )");
  root.Write("src/lua/game/answer.lua", Answer("function M.value() return 1 end"));
  ASSERT_EQ(quill::test::RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/out"}).exitCode, 0);
  // The packed code bundle would answer 1 for ever: every later answer comes from the source tree.
  quill::test::BackgroundProcess run(QUILL_BINARY, {"run", root.str() + "/out/package", "--watch", root.str() + "/src",
                                                    "--persistent", root.str() + "/persistent", "--cache",
                                                    root.str() + "/cache", "--skip-splash", "--frames", "3600"});
  ASSERT_TRUE(run.started());
  // The old answer has to be seen before the file is changed; otherwise the game might start with
  // the new one and prove no reload.
  ASSERT_NE(run.WaitForLine("the answer is 1", 30), "") << run.output();

  root.Write("src/lua/game/answer.lua", Answer("function M.value() return 2 end"));
  EXPECT_NE(run.WaitForLine("the answer is 2", 20), "") << run.output();

  root.Write("src/lua/game/answer.lua", Answer("function M.value(\n  return 3\nend"));
  std::string error = run.WaitForLine("script reload: game.answer keeps its old code", 20);
  EXPECT_NE(error.find(root.str() + "/src/lua/game/answer.lua:3:"), std::string::npos) << run.output();

  // The game went on with the old function, and takes the next good version.
  root.Write("src/lua/game/answer.lua", Answer("function M.value() return 4 end"));
  EXPECT_NE(run.WaitForLine("the answer is 4", 20), "") << run.output();
  // Checked after 4 has arrived, when the broken version has had its chance to run.
  EXPECT_EQ(run.output().find("the answer is 3"), std::string::npos) << run.output();
  // The 3600 frames are only an upper limit; the run is ended here once everything has been seen.
  run.Stop();
}

TEST(QuillRunWatch, AWatchFolderWithoutLuaScriptsIsRefused) {
  quill::test::TempDir root;
  root.Write("package/version.txt", "1.0.0.1");
  // The folder to watch was never created, and the message must be the only output, so the game
  // does not start.
  auto run = quill::test::RunProcess(QUILL_BINARY, {"run", root.str() + "/package", "--watch", root.str() + "/none"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.output, "quill run: --watch wants a source tree with a lua folder, not '" + root.str() + "/none'\n");
}

}  // namespace
