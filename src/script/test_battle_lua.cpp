// TestBattle and TestBattleUnit as scripts see them.
#include "engine/lua/bind.h"
#include "script/test_battle.h"

namespace {

const engine::lua::Registration<TestBattleUnit> testBattleUnit("TestBattleUnit", [](engine::lua::ClassBuilder<TestBattleUnit>& cls) {
  // A unit made by a script starts with the member defaults: id 0, level 1, startRage 0.
  cls.Constructor<>()
      .Property("id", &TestBattleUnit::id)
      .Property("level", &TestBattleUnit::level)
      .Property("startRage", &TestBattleUnit::startRage);
});

const engine::lua::Registration<TestBattle, engine::Behaviour> testBattle("TestBattle", [](engine::lua::ClassBuilder<TestBattle>& cls) {
  // These are the values Start passes to the editor function, so one written after Start plays no
  // part in that call.
  cls.Property("heroes", &TestBattle::heroes)
      .Property("enemies", &TestBattle::enemies)
      .Property("IsMirror", &TestBattle::IsMirror);
});

}  // namespace
