/*
 * Keeps three flags from pointer and selection events and works out the control's state and tint
 * from them on demand. Nothing is cached, so a change to `interactable_` or to a canvas group
 * above shows at the next query. Pressing also asks the event system for selection, while
 * `selected_` itself changes through OnSelect, OnDeselect and OnDisable.
 */
#include "engine/ui/selectable.h"

#include "engine/object/fields.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"

namespace engine {

void ColorBlock::Transfer(Fields& f) {
  f.Field("normalColor", normalColor);
  f.Field("highlightedColor", highlightedColor);
  f.Field("pressedColor", pressedColor);
  f.Field("selectedColor", selectedColor);
  f.Field("disabledColor", disabledColor);
  f.Field("colorMultiplier", colorMultiplier);
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::InteractableAt(gameObject()); }

Selectable::SelectionState Selectable::currentSelectionState() const {
  // The order is the precedence: a locked control reads as Disabled even while pressed, and a
  // selected one does not show Highlighted under the pointer.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Color Selectable::stateColor() const {
  switch (currentSelectionState()) {
    case SelectionState::Highlighted:
      return colors.highlightedColor * colors.colorMultiplier;
    case SelectionState::Pressed:
      return colors.pressedColor * colors.colorMultiplier;
    case SelectionState::Selected:
      return colors.selectedColor * colors.colorMultiplier;
    case SelectionState::Disabled:
      return colors.disabledColor * colors.colorMultiplier;
    case SelectionState::Normal:
      break;
  }
  return colors.normalColor * colors.colorMultiplier;
}

void Selectable::Select() {
  if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  Select();
  pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& data) {
  // Does not ask IsInteractable, so a control locked during a press still lets go.
  if (data.button == PointerEventData::InputButton::Left) pointerDown_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }
void Selectable::OnSelect(BaseEventData&) { selected_ = true; }
void Selectable::OnDeselect(BaseEventData&) { selected_ = false; }

void Selectable::OnDisable() {
  // Left set, these would bring the control back pressed or highlighted when it is enabled again.
  pointerDown_ = pointerInside_ = selected_ = false;
}

void Selectable::Transfer(Fields& f) {
  // The pointer and selection flags are left out, being momentary.
  f.Field("interactable", interactable_);
  f.Field("targetGraphic", targetGraphic_);
  f.Field("colors", colors);
}

}  // namespace engine
