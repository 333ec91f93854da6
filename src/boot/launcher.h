#pragma once
// The splash scene: shows "launcher.png", waits, then loads the "init" scene.
#include "engine/loop/routine.h"
#include "engine/loop/behaviour.h"
#include "engine/object/ref.h"
#include "engine/ui/image.h"

class Launcher : public engine::Behaviour {
 public:
  float waitTime = 3;
  engine::Ref<engine::Image> launcherImg;

  // Loads "launcher.png" into the splash image and fades it in.
  void GetLogo();

  void Start() override;
  void Transfer(engine::Fields& fields) override;

 private:
  engine::Routine WaitThenLoadInit();
};
