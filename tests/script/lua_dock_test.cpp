/*
 * Checks how the Lua environment finds modules and how its coroutine runner schedules Lua
 * routines. Modules are looked up in the code bundle first and then in the located folder, and a
 * loaded one stays in package.loaded until a script clears it. Routines are started on the
 * Coroutine_Runner object and trace the frame number at each resumption, so the expected strings
 * give the exact frame of each wait's end. The last test follows a battle component from its C++
 * fields to a Lua handler.
 */
#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/scene/scene_manager.h"
#include "script/coroutine_runner.h"
#include "script/test_battle.h"
#include "script_fixture.h"

namespace script_test {
namespace {

using LuaDockTest = ScriptTest;

TEST_F(LuaDockTest, ModulesResolveFromTheCodeBundleThroughOneLoader) {
  WriteCode({{"APP", "loads = (loads or 0) + 1; return {name = 'app'}"},
             {"ui/login/view", "return 'login view'"},
             {"BattleModule/BattleTest", "return 'battle'"}});
  // Locating twice replaces the folder but must not add a second loader or a second runner object,
  // which the counts below check.
  LuaDock::Ins().Locate("a");
  LuaDock::Ins().Locate("b");
  EXPECT_EQ(LuaDock::Ins().Folder(), "b");
  EXPECT_EQ(Lua().loaderCount(), 1u);
  int runners = 0;
  for (engine::Scene* scene : engine::SceneManager::AllScenes())
    for (engine::GameObject* root : scene->GetRootGameObjects())
      if (root->name() == "Coroutine_Runner" && root->GetComponent<Coroutine_Runner>()) ++runners;
  EXPECT_EQ(runners, 1);
  EXPECT_TRUE(Lua().HasModule("pbc"));

  // Dots in a module name become slashes in the bundle path, and a name already written with
  // slashes works as well.
  Run("a = require 'APP'; a2 = require 'APP'; v = require 'ui.login.view'; b = require 'BattleModule/BattleTest'");
  EXPECT_EQ(Global("a.name"), "app");
  EXPECT_EQ(Global("loads"), "1");  // the second require came from package.loaded
  EXPECT_EQ(Global("v"), "login view");
  EXPECT_EQ(Global("b"), "battle");
}

TEST_F(LuaDockTest, AMissingModuleGivesLuasNotFoundErrorAndChunkErrorsNameTheModule) {
  WriteCode({{"broken/mod", "local x = nil; return x.field"}});
  // The chunk is expected to fail, so it goes to DoString directly; Run would fail the test on the
  // error.
  auto missing = Lua().DoString("require 'no.such.module'");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("module 'no.such.module' not found"), std::string::npos) << missing.error;
  engine::LogCapture log;
  auto broken = Lua().DoString("require 'broken.mod'");
  EXPECT_FALSE(broken.ok);
  // The message carries the bundle's path form "broken/mod", not the dotted name given to require.
  EXPECT_NE(broken.error.find("broken/mod"), std::string::npos) << broken.error;
}

TEST_F(LuaDockTest, AfterTheCodeBundleOnlyTheLocatedFolderIsSearched) {
  WriteCode({{"APP", "return 'from the bundle'"}});
  package.Write("scripts/APP.lua", "return 'from the folder'");
  package.Write("scripts/tools/helper.lua", "return 'helper'");
  LuaDock& dock = LuaDock::Ins();
  dock.Locate(package.str() + "/scripts");
  // The dock's own environment is used here because the fixture's Lua() would locate "test" and
  // replace the folder under test.
  auto found = dock.Lua()->DoString("return require('APP') .. ', ' .. require('tools.helper')");
  ASSERT_TRUE(found.ok) << found.error;
  // The value is pushed to be read as a string and popped afterwards, which leaves the stack as it
  // was.
  found.values.at(0).Push(dock.Lua()->state());
  // APP exists in both places and the bundle's copy wins; the helper exists only in the folder.
  EXPECT_STREQ(lua_tostring(dock.Lua()->state(), -1), "from the bundle, helper");
  lua_pop(dock.Lua()->state(), 1);
  dock.Locate(package.str() + "/elsewhere");
  // The cached entry is cleared first, since require would otherwise return it without searching
  // the new folder.
  EXPECT_FALSE(dock.Lua()->DoString("package.loaded['tools.helper'] = nil; require 'tools.helper'").ok);
}

TEST_F(LuaDockTest, WithoutACodeBundleNothingResolves) {
  auto result = Lua().DoString("require 'APP'");
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("module 'APP' not found"), std::string::npos);
}

TEST_F(LuaDockTest, ReloadBundleReadsAModuleAgainOnlyAfterTheScriptsForgetIt) {
  WriteCode({{"APP", "return 'one'"}});
  Run("first = require 'APP'");
  WriteCode({{"APP", "return 'two'"}});
  // Reloading makes the new bundle the source for later loads but leaves package.loaded alone, so
  // the next require still gives "one".
  LuaDock::Ins().ReloadBundle();
  Run("still = require 'APP'");
  EXPECT_EQ(Global("still"), "one");
  Run("package.loaded['APP'] = nil; again = require 'APP'");
  EXPECT_EQ(Global("again"), "two");
  EXPECT_EQ(Global("first"), "one");
}

TEST_F(LuaDockTest, LuaRoutinesWaitForFramesSecondsAndConditions) {
  Run(R"(
    trace = {}
    ready = false
    local runner = engine.GameObject.Find('Coroutine_Runner'):GetComponent('Coroutine_Runner')
    runner:StartCoroutine(function()
      trace[#trace + 1] = 'start:' .. engine.Time.frameCount
      coroutine.yield()
      trace[#trace + 1] = 'next:' .. engine.Time.frameCount
      coroutine.yield(0.5)
      trace[#trace + 1] = 'seconds:' .. engine.Time.frameCount
      coroutine.yield(function() return ready end)
      trace[#trace + 1] = 'ready:' .. engine.Time.frameCount
      error('stop here')
    end)
  )");
  Frames(10, 0.1);
  Run("ready = true");
  // The capture starts before the frame in which the condition is met, because the routine raises
  // its error right after that.
  engine::LogCapture log;
  Frames(2, 0.1);
  // The body runs up to its first yield inside StartCoroutine, at frame 0. The half second begins
  // at frame 1 and takes five frames of 0.1, ending at 6. The condition turns true after frame 10
  // and is seen in frame 11.
  EXPECT_EQ(Global("table.concat(trace, ' ')"), "start:0 next:1 seconds:6 ready:11");
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "stop here"));
}

TEST_F(LuaDockTest, LuaRoutinesGoBetweenFrameWaitsAndOtherWaitsAndStopWithTheirRunner) {
  // `runner` is a global here so that a later chunk can stop its routines.
  Run(R"(
    trace = {}
    runner = engine.GameObject.Find('Coroutine_Runner'):GetComponent('Coroutine_Runner')
    local function mark(what) trace[#trace + 1] = what .. ':' .. engine.Time.frameCount end
    runner:StartCoroutine(function()
      for i = 1, 3 do coroutine.yield() mark('a' .. i) end
      coroutine.yield(0.25)
      mark('seconds')
      coroutine.yield()
      mark('after')
      coroutine.yield(nil)
      mark('nil')
      while true do coroutine.yield() end
    end)
    runner:StartCoroutine(function()
      while true do coroutine.yield() mark('b') end
    end)
  )");
  Frames(4, 0.1);
  // The first routine begins its 0.25 second wait in frame 3, so frame 4 has an entry from the
  // second one alone.
  EXPECT_EQ(Global("table.concat(trace, ' ')"), "a1:1 b:1 a2:2 b:2 a3:3 b:3 b:4");
  Frames(4, 0.1);
  // The trace had seven entries, so reading starts at the eighth. At 0.1 a frame the 0.25 seconds
  // from frame 3 end in frame 6, and the routine again runs ahead of the other. A yield of nil
  // waits one frame like an empty yield.
  EXPECT_EQ(Global("table.concat(trace, ' ', 8)"), "b:5 seconds:6 b:6 after:7 b:7 nil:8 b:8");
  Run("trace = {}; runner:StopAllCoroutines()");
  Frames(2, 0.1);
  EXPECT_EQ(Global("#trace"), "0");
  EXPECT_EQ(engine::Routines::count(), 0u);
}

TEST_F(LuaDockTest, ALuaRoutineThatReturnsAfterFrameWaitsEnds) {
  Run(R"(
    trace = {}
    local runner = engine.GameObject.Find('Coroutine_Runner'):GetComponent('Coroutine_Runner')
    runner:StartCoroutine(function()
      coroutine.yield()
      coroutine.yield()
      trace[#trace + 1] = 'end:' .. engine.Time.frameCount
    end)
  )");
  Frames(4, 0.1);
  EXPECT_EQ(Global("table.concat(trace, ' ')"), "end:2");
  // A routine that returns is dropped from the count, with no stop call needed.
  EXPECT_EQ(engine::Routines::count(), 0u);
}

TEST_F(LuaDockTest, LuaRoutinesWaitingFramesEndQuietlyWhenTheEnvironmentCloses) {
  Run(R"(
    local runner = engine.GameObject.Find('Coroutine_Runner'):GetComponent('Coroutine_Runner')
    for i = 1, 3 do runner:StartCoroutine(function() while true do coroutine.yield() end end) end
  )");
  // One frame passes first, so the three routines are in the middle of their frame waits when the
  // environment closes.
  Frames(1, 0.1);
  ASSERT_EQ(engine::Routines::count(), 3u);
  // From here on the test looks at engine state alone, since the fixture's Lua helpers would
  // locate the environment again. TearDown calls Shutdown a second time, so a repeated call has to
  // work.
  LuaDock::Ins().Shutdown();
  engine::LogCapture log;
  Frames(2, 0.1);
  EXPECT_EQ(engine::Routines::count(), 0u);
  EXPECT_FALSE(log.Has(engine::LogLevel::Error, "Lua routine"));
}

TEST_F(LuaDockTest, ARoutineFailingWithATableShowsTheValue) {
  Run(R"(
    local runner = engine.GameObject.Find('Coroutine_Runner'):GetComponent('Coroutine_Runner')
    runner:StartCoroutine(function() coroutine.yield(); error({code = 1}) end)
  )");
  engine::LogCapture log;
  Frames(2, 0.1);
  // The table has no __tostring, so the log names its type in place of a message and still adds
  // the traceback.
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Lua routine failed: (error object is a table value)\nstack traceback:"));
}

}  // namespace
}  // namespace script_test

namespace script_test {
namespace {

TEST_F(LuaDockTest, TestBattleHandsBothSidesToTheBattleEditor) {
  WriteCode({{"BattleModule/BattleTest", R"(
    APP = APP or {}
    APP.BattleReportHandler = {BattlerEditor = function(heroes, enemies, mirror)
      got = #heroes .. ' ' .. #enemies .. ' ' .. heroes[1].id .. ' ' .. heroes[1].level .. ' ' ..
            enemies[6].startRage .. ' ' .. tostring(mirror)
    end}
  )"}});
  engine::GameObject* go = engine::GameObject::Create("battle");
  // The object stays inactive while the fields are filled in, so the component wakes with the
  // final values.
  go->SetActive(false);
  auto* battle = go->AddComponent<TestBattle>();
  battle->heroes[0].id = 1001;
  battle->enemies[5].startRage = 50;
  battle->IsMirror = true;
  go->SetActive(true);
  Frames(1);
  // C++ indexes from 0 and Lua from 1, so heroes[0] is read as heroes[1] and enemies[5] as
  // enemies[6]. The level of 1 is the field's default, as the test does not set it.
  EXPECT_EQ(Global("got"), "6 6 1001 1 50 true");
}

}  // namespace
}  // namespace script_test
