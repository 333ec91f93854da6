/*
 * Checks that Lua files edited in a watched folder take effect in a running environment. The
 * fixture starts the watch before requiring two modules, so both come from the folder, and
 * advances one of them to have some state to preserve. Each test then writes or rewrites a file
 * and ticks frames until the change shows, as the reload does not happen at the moment of writing.
 * A table module keeps its table and data, another kind of value is replaced, and a file that
 * fails to load leaves the old code running.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "script/lua_behaviour.h"
#include "script/script_watch.h"
#include "script_fixture.h"

namespace script_test {
namespace {

// A module with data (`count`) and two functions: `next` adds `step` to the count.
std::string Module(int count, int step) {
  // `next` reaches `step` through the table M, so the count and the functions sit in one table and
  // a reload has to treat the two differently.
  return "local M = {count = " + std::to_string(count) + "}\nfunction M.step() return " + std::to_string(step) +
         " end\nfunction M.next() M.count = M.count + M.step(); return M.count end\nreturn M\n";
}

class ScriptWatchTest : public ScriptTest {
 protected:
  std::string folder;

  void SetUp() override {
    ScriptTest::SetUp();
    folder = package.str() + "/src/lua";
    package.Write("src/lua/game/state.lua", Module(0, 1));
    package.Write("src/lua/game/pick.lua", "return function() return 'first' end\n");
    ASSERT_TRUE(ScriptWatch::Start(folder));
    // Two calls bring the count to 2, the value that later expectations start from. Both globals
    // keep hold of what require returned before any reload.
    Run("state = require('game.state'); pick = require('game.pick'); state.next(); state.next()");
  }
  void TearDown() override {
    // The watch stops before the base class closes the environment it reloads into.
    ScriptWatch::Stop();
    ScriptTest::TearDown();
  }
  // Frames until the expression reads as `expected`, at most a hundred.
  bool FramesUntil(const std::string& expression, const std::string& expected) {
    return TickUntil([&] { return Global(expression) == expected; }, 100);
  }
};

TEST_F(ScriptWatchTest, ATableModuleKeepsItsTableAndDataAndTakesTheNewFunctions) {
  package.Write("src/lua/game/state.lua", Module(100, 10));
  // The poll calls `step`, which does not touch the count, so the number of frames waited has no
  // effect on the result below.
  ASSERT_TRUE(FramesUntil("state.step()", "10"));
  // The old count of 2 plus the new step of 10 gives 12; taking the new file's data would have
  // given 110.
  EXPECT_EQ(Global("state.next()"), "12");
  EXPECT_EQ(Global("require('game.state') == state"), "true");
  EXPECT_EQ(Global("package.loaded['game.state'].count"), "12");
}

TEST_F(ScriptWatchTest, AnyOtherModuleIsReplacedInPackageLoaded) {
  package.Write("src/lua/game/pick.lua", "return function() return 'second' end\n");
  // The poll goes through require because the new function is reachable there and not through the
  // old global.
  ASSERT_TRUE(FramesUntil("require('game.pick')()", "second"));
  EXPECT_EQ(Global("pick()"), "first");  // a holder of the old value keeps it
}

TEST_F(ScriptWatchTest, AModuleThatFailsKeepsItsOldCodeAndTheErrorNamesFileAndLine) {
  struct Case {
    const char* text;
    const char* error;  // after the file's path
  };
  const Case cases[] = {
      {"local M = {}\nfunction M.next(\n  return 0\nend\nreturn M\n", ":3:"},
      {"local M = {}\nerror('no state today')\nreturn M\n", ":2: no state today"},
  };
  for (const Case& c : cases) {
    // Each case has its own capture, so the first case's message cannot satisfy the second.
    engine::LogCapture log;
    package.Write("src/lua/game/state.lua", c.text);
    ASSERT_TRUE(TickUntil([&] { return log.Has(engine::LogLevel::Error, "script reload: game.state keeps its old code"); }, 100))
        << c.text;
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, folder + "/game/state.lua" + c.error)) << c.text;
  }
  // The count was 2 and the old step of 1 still applies after both failures.
  EXPECT_EQ(Global("state.next()"), "3");
}

TEST_F(ScriptWatchTest, ModulesComeFromTheFolderOnlyByNamesThatStayInIt) {
  engine::LogCapture log;
  package.Write("src/lua/game/later.lua", "return 'later'\n");
  package.Write("src/secret.lua", "return 'outside'\n");
  Frames(3);
  EXPECT_EQ(Global("package.loaded['game.later']"), "nil");  // a file written is not a require
  EXPECT_FALSE(log.Has(engine::LogLevel::Info, "script reload"));
  EXPECT_EQ(Global("require('game.later')"), "later");
  // From src/lua this name would lead to src/secret.lua, which exists, so the failure comes from
  // the name and not from an absent file.
  auto escaped = Lua().DoString("return require('../secret')");
  EXPECT_FALSE(escaped.ok);
}

TEST_F(ScriptWatchTest, BehavioursRunTheirScriptFromTheFolderAndTakeItsNewFunctions) {
  engine::LogCapture log;
  package.Write("src/lua/behaviours/counter.lua", "count = 0\nfunction update() count = count + 1; _G.total = count end\n");
  engine::AssetStore scripts;
  // The asset's own text raises an error if it is run, which lets the last check prove that the
  // folder's file was used in its place.
  const std::string bundled = "error('the bundle\\'s copy ran')";
  // The asset name is the script source folder plus "behaviours/counter", the part that matches
  // the path of the file in the watched folder.
  LuaAsset* script = scripts.Create<LuaAsset>(DEFINE::ASSETSEMMYLUASRC + "/behaviours/counter",
                                              std::vector<engine::RecordAsset::Field>{
                                                  {"bytes", std::vector<std::uint8_t>(bundled.begin(), bundled.end())}});
  engine::GameObject* go = engine::GameObject::Create("counter");
  go->SetActive(false);
  go->AddComponent<LuaBehaviour>()->luaScript = script;
  go->SetActive(true);
  Frames(3);
  // One update a frame gives 3. The script writes to _G because its own `count` stays in the
  // component's environment, out of the test's reach.
  ASSERT_EQ(Global("total"), "3");

  package.Write("src/lua/behaviours/counter.lua", "count = 0\nfunction update() count = count + 10; _G.total = count end\n");
  // Measures how much the total grows in one frame, which tells the old update (1) from the new
  // one (10).
  auto step = [&] {
    int before = std::stoi(Global("total"));
    Frames(1);
    return std::stoi(Global("total")) - before;
  };
  ASSERT_TRUE(TickUntil([&] { return step() == 10; }, 100));
  // If the reload had run `count = 0` on the live count, the total would be a multiple of ten from
  // then on.
  EXPECT_GT(std::stoi(Global("total")) % 10, 0);  // the count went on from where it was

  package.Write("src/lua/behaviours/counter.lua", "function update(\n");
  ASSERT_TRUE(TickUntil([&] { return log.Has(engine::LogLevel::Error, "on 'counter' keeps its old code"); }, 100));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, folder + "/behaviours/counter.lua:2:"));
  EXPECT_EQ(step(), 10);
  EXPECT_FALSE(log.Has(engine::LogLevel::Error, "the bundle's copy ran"));
}

}  // namespace
}  // namespace script_test
