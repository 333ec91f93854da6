#pragma once
// The frame's touches and keys, as the desktop window (or a test) reports them. Mouse presses
// reach the UI through PointerInput; here they also count as touch 0. Holding Alt while the
// mouse is pressed adds touch 1 at the mirror image of the mouse about the screen's centre, so
// moving the mouse towards or away from the centre pinches and circling it twists.
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  // Pixels from the screen's lower-left corner.
  Vector2 position;
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static int touchCount();
  // A touch of this frame; a default touch for an index out of range.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static Vector2 mousePosition();
  // Button 0 is the left one.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Keys by SDL's names in lower case ("space", "a", "left alt").
  static bool GetKey(const std::string& name);
  static bool GetKeyDown(const std::string& name);
  static bool GetKeyUp(const std::string& name);
  static bool anyKey();

  // The window's side, one call per change.
  static void MouseMoved(Vector2 position);
  static void MouseButton(int button, bool down, Vector2 position);
  static void Key(const std::string& name, bool down);
  // A finger of a touch screen; `fingerId` as the device numbers it, from 2 on.
  static void Finger(int fingerId, TouchPhase phase, Vector2 position);
  // Ends the frame: touches that ended go, the rest stand still until they move.
  static void NextFrame();
  static void Reset();
};

}  // namespace engine
