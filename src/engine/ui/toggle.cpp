/*
 * Keeps the stored state and its graphic in step: a change to either ends in Show, and a left
 * click goes through SetIsOn, which alone calls the listeners.
 */
#include "engine/ui/toggle.h"

#include "engine/object/fields.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged_.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  Show();
}

void Toggle::SetGraphic(Graphic* graphic) {
  graphic_ = graphic;
  Show();
}

void Toggle::Show() {
  if (Graphic* g = graphic_.get()) g->SetEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::Transfer(Fields& f) {
  Selectable::Transfer(f);
  f.Field("isOn", isOn_);
  f.Field("graphic", graphic_);
  // Reading fills isOn_ directly, past the setters, so the graphic is matched here and no listener
  // runs.
  if (f.reading()) Show();
}

}  // namespace engine
