#pragma once
// A control that turns on and off when clicked; its graphic (a check mark) shows while on.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  bool isOn() const { return isOn_; }
  // Calls the listeners when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  Graphic* graphic() const { return graphic_.get(); }
  void SetGraphic(Graphic* graphic);
  ToggleEvent& onValueChanged() { return onValueChanged_; }
  void SetOnValueChanged(const ToggleEvent& event) { onValueChanged_ = event; }

  void OnPointerClick(PointerEventData& data) override;
  void Transfer(Fields& fields) override;

 private:
  void Show();

  bool isOn_ = true;
  Ref<Graphic> graphic_;
  ToggleEvent onValueChanged_;
};

}  // namespace engine
