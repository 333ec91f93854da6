#pragma once
// What the event system hands to handlers. Objects are held by handle: an object destroyed
// between two frames reads as null, never as a dangling pointer.
#include <vector>

#include "engine/math/vector.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"

namespace engine {

class BaseRaycaster;

struct RaycastResult {
  Ref<GameObject> gameObject;
  const BaseRaycaster* module = nullptr;
  float distance = 0;
  // Among the results of one raycast, topmost first.
  int index = 0;
  // Drawing order within the canvas: higher draws later, on top.
  int depth = 0;
  int sortingOrder = 0;
  int renderOrder = 0;
  Vector2 screenPosition;
  bool isValid() const { return gameObject && module; }
};

class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
  // A handler that uses the event stops later handlers of the same call from seeing it as new.
  void Use() { used_ = true; }
  bool used() const { return used_; }
  void Reset() { used_ = false; }

 private:
  bool used_ = false;
};

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left, Right, Middle };

  int pointerId = -1;
  InputButton button = InputButton::Left;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  // The object under the pointer that took the enter event, and those it entered through.
  Ref<GameObject> pointerEnter;
  std::vector<Ref<GameObject>> hovered;
  // The object that took the press (a down or click handler up from what was hit), and what was hit.
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0;

  GameObject* enterObject() const { return pointerEnter.get(); }
  GameObject* pressObject() const { return pointerPress.get(); }
  GameObject* dragObject() const { return pointerDrag.get(); }
  GameObject* currentObject() const { return pointerCurrentRaycast.gameObject.get(); }
};

}  // namespace engine
