#pragma once
// The base of the controls: interactable or not (a canvas group above can also lock it), and
// the state the pointer and the selection put it in. The state's colour is kept for the
// renderer to tint the target graphic with; the graphic's own colour is left alone.
#include "engine/loop/behaviour.h"
#include "engine/math/color.h"
#include "engine/object/ref.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace engine {

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  void Transfer(Fields& fields);
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Interactable itself and under no group that locks it.
  bool IsInteractable() const;
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
  ColorBlock colors;

  SelectionState currentSelectionState() const;
  // The colour of the current state, times the multiplier.
  Color stateColor() const;
  // Makes this the event system's selection.
  void Select();

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnSelect(BaseEventData& data) override;
  void OnDeselect(BaseEventData& data) override;
  void OnDisable() override;
  void Transfer(Fields& fields) override;

 protected:
  Selectable() = default;
  bool isPointerDown() const { return pointerDown_; }

 private:
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  bool pointerDown_ = false;
  bool pointerInside_ = false;
  bool selected_ = false;
};

}  // namespace engine
