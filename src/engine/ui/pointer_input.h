#pragma once
// The pointer the event system reads each frame. The desktop window and tests put presses,
// moves and releases here; a press and its release in the same frame both count.
#include "engine/math/vector.h"

namespace engine {

class PointerInput {
 public:
  // Pixels from the screen's lower-left corner.
  static void Move(Vector2 position);
  static void Press(Vector2 position);
  static void Release(Vector2 position);

  static Vector2 position();
  static bool pressed();
  // Since the event system last read it.
  static bool pressedThisFrame();
  static bool releasedThisFrame();
  // Called by the event system once it has read the frame's changes.
  static void EndFrame();
  static void Reset();
};

}  // namespace engine
