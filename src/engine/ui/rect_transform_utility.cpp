/*
 * Turns a screen point into a ray, meets it with the rectangle's plane, carries the hit into local
 * space and tests it there. Each conversion builds on the one before, and an empty result travels
 * down the chain until the containment test turns it into false.
 */
#include "engine/ui/rect_transform_utility.h"

#include <cmath>

#include "engine/object/rect_transform.h"
#include "engine/render/camera.h"

namespace engine {

std::optional<Vector3> RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                                                Vector2 screen, const Camera* camera) {
  if (!rect) return std::nullopt;
  // With no camera the ray starts at z = -1 and runs along +z, with the pixels as its x and y.
  Vector3 origin{screen.x, screen.y, -1};
  Vector3 direction{0, 0, 1};
  if (camera) {
    Vector3 forward = camera->transform()->rotation() * Vector3{0, 0, 1};
    if (camera->orthographic) {
      origin = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
      direction = forward;
    } else {
      origin = camera->transform()->position();
      // The point at depth 1 only fixes the direction from the eye.
      direction = (camera->ScreenToWorldPoint({screen.x, screen.y, 1}) - origin).normalized();
    }
  }
  Vector3 normal = rect->rotation() * Vector3{0, 0, 1};
  float facing = Vector3::Dot(direction, normal);
  if (std::fabs(facing) < 1e-6f) return std::nullopt;
  // From z = -1 along +z, a facing plane at z = 5 gives t = (5 + 1) / 1 = 6.
  float t = Vector3::Dot(rect->position() - origin, normal) / facing;
  return origin + direction * t;
}

std::optional<Vector2> RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                                                Vector2 screen, const Camera* camera) {
  auto world = ScreenPointToWorldPointInRectangle(rect, screen, camera);
  if (!world) return std::nullopt;
  return static_cast<Vector2>(rect->InverseTransformPoint(*world));
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screen,
                                                        const Camera* camera) {
  auto local = ScreenPointToLocalPointInRectangle(rect, screen, camera);
  if (!local) return false;
  Rect r = rect->rect();
  // Points exactly on an edge count as inside.
  return local->x >= r.xMin() && local->x <= r.xMax() && local->y >= r.yMin() && local->y <= r.yMax();
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 world) {
  return camera ? static_cast<Vector2>(camera->WorldToScreenPoint(world)) : static_cast<Vector2>(world);
}

}  // namespace engine
