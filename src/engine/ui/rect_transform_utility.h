#pragma once
// Conversions between screen points (pixels from the lower-left corner) and UI rectangles. A
// null camera means a screen-space overlay, where world units are screen pixels.
#include <optional>

#include "engine/math/vector.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
 public:
  // Where the camera's ray through `screen` meets the rectangle's plane; empty when parallel.
  static std::optional<Vector3> ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                                   const Camera* camera);
  // The same point in the rectangle's local space (relative to its pivot).
  static std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screen,
                                                                   const Camera* camera);
  static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen, const Camera* camera);
  static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);
};

}  // namespace engine
