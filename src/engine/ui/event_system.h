#pragma once
// Turns the pointer into UI events, once a frame. A press goes to the topmost raycast target
// under the pointer and bubbles up to the first object with a down handler (or, failing that, a
// click handler); the release goes to that object, and a click follows only when the pointer is
// released over the object that took the press. Moving past `pixelDragThreshold` pixels with the
// button held begins a drag on the first object up from the target with a drag handler; after
// that the press no longer clicks. Enter and exit follow the pointer through the hierarchy, and
// the selected object gets update-selected every frame.
#include <vector>

#include "engine/loop/behaviour.h"
#include "engine/object/ref.h"
#include "engine/ui/event_data.h"

namespace engine {

class EventSystem final : public Behaviour {
 public:
  // The event system enabled last, or null.
  static EventSystem* current();

  int pixelDragThreshold = 10;
  // Presses this far apart in time count as one multi-click.
  static constexpr double kMultiClickSeconds = 0.3;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Deselects the previous object and selects `go` (null selects nothing).
  void SetSelectedGameObject(GameObject* go);
  // Every raycaster's hits for the pointer position, topmost first.
  std::vector<RaycastResult> RaycastAll(const PointerEventData& data) const;
  // Whether the pointer is over something that takes raycasts.
  bool IsPointerOverGameObject() const;
  // The pointer's state as the last frame left it.
  const PointerEventData& pointer() const { return pointer_; }

  // One frame of input (also the behaviour's Update); only the current event system reads it.
  void Process();
  void Update() override { Process(); }
  void OnEnable() override;
  void OnDisable() override;
  void Transfer(Fields& fields) override;

 private:
  void Press(GameObject* hit);
  void Release(GameObject* hit);
  void Drag();
  void EnterAndExit(GameObject* enter);

  PointerEventData pointer_;
  Ref<GameObject> lastPress_;  // what took the last press, for multi-clicks
  Ref<GameObject> selected_;
  bool selecting_ = false;
};

}  // namespace engine
