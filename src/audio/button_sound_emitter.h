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
  // The handlers it registered, as their listener ids on the click and the change; 0 for none.
  int action = 0;
  int toggleAction = 0;

  void Play();
  void PlayToggle(bool select);

  void Transfer(engine::Fields& fields) override;

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
};
