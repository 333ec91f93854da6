/*
 * Start depends on its order: the script folder is set before the require runs, and the function
 * is looked up only after the module has loaded.
 */
#include "script/test_battle.h"

#include "core/path/fern_path.h"
#include "engine/lua/callback.h"
#include "script/lua_dock.h"

void TestBattle::Start() {
  LuaDock& dock = LuaDock::Ins();
  dock.Locate(FernPath::LocalLua());
  engine::ScriptHost* lua = dock.Lua();
  lua->DoString("require 'BattleModule/BattleTest'", "chunk");
  auto editor = lua->GetFunction<void(std::vector<TestBattleUnit>, std::vector<TestBattleUnit>, bool)>(
      "APP.BattleReportHandler.BattlerEditor");
  if (editor) editor(heroes, enemies, IsMirror);
}
