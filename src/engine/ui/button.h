#pragma once
// A control that calls its click listeners when clicked while interactable. The listener list
// can be handed to other buttons, which then share it (see ui_event.h).
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  ButtonClickedEvent& onClick() { return onClick_; }
  void SetOnClick(const ButtonClickedEvent& event) { onClick_ = event; }

  void OnPointerClick(PointerEventData& data) override;

 private:
  ButtonClickedEvent onClick_;
};

}  // namespace engine
