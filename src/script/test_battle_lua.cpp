// TestBattle and TestBattleUnit as scripts see them.
#include "engine/lua/bind.h"
#include "engine/object/component_types.h"
#include "script/script_bindings.h"
#include "script/test_battle.h"

void BindTestBattle(engine::ScriptHost& host) {
  engine::ComponentTypes::Register<TestBattle>("TestBattle");
  engine::lua::ClassBuilder<TestBattleUnit>(host, "TestBattleUnit")
      .Constructor<>()
      .Property("id", &TestBattleUnit::id)
      .Property("level", &TestBattleUnit::level)
      .Property("startRage", &TestBattleUnit::startRage);
  engine::lua::ClassBuilder<TestBattle>(host, "TestBattle", engine::lua::Base<engine::Behaviour>())
      .Property("heroes", &TestBattle::heroes)
      .Property("enemies", &TestBattle::enemies)
      .Property("IsMirror", &TestBattle::IsMirror);
}
