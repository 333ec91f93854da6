#pragma once
// Sets the frame rate once, when enabled, and switches itself off.
#include "engine/loop/behaviour.h"

class MaxFPS : public engine::Behaviour {
 public:
  int maxFPS = 60;

  void OnEnable() override;
  void Transfer(engine::Fields& fields) override;
};
