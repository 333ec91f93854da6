#pragma once
// The start component of the "init" scene: sets the frame rate and the screen, then starts
// the application.
#include "engine/loop/behaviour.h"

class Initializer : public engine::Behaviour {
 public:
  void Start() override;
};
