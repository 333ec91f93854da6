#pragma once
// Gives the button or toggle on its own scene object a sound through the manager: the cue
// `sfxName` of the cue sheet "UI", on every click and on every change of the toggle (on and
// off alike). An empty `sfxName` stays silent.
#include <string>

#include "engine/loop/behaviour.h"
#include "engine/object/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"

class ButtonSoundEmitter : public engine::Behaviour {
 public:
  std::string sfxName = "button_click";
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Toggle> toggle;

  void Play();
  void PlayToggle(bool select);

  void Transfer(engine::Fields& fields) override;

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  // The handlers' listener ids on the button's click and the toggle's change; 0 when none.
  int action_ = 0;
  int toggleAction_ = 0;
  bool registered_ = false;
};
