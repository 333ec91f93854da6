#pragma once
// A developer component that starts a battle script directly: it loads the battle test module
// from the local script folder and hands it both sides' units.
#include <vector>

#include "engine/loop/behaviour.h"

struct TestBattleUnit {
  int id = 0;
  int level = 1;
  int startRage = 0;
};

class TestBattle : public engine::Behaviour {
 public:
  std::vector<TestBattleUnit> heroes = std::vector<TestBattleUnit>(6);
  std::vector<TestBattleUnit> enemies = std::vector<TestBattleUnit>(6);
  bool IsMirror = false;

  void Start() override;
};
