#include "engine/ui/image_fill.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Where the ray from `from` (inside or on the rectangle) at `angle` leaves the rectangle.
Vector2 Exit(Rect r, Vector2 from, float angle) {
  float dx = std::cos(angle), dy = std::sin(angle);
  constexpr float inf = std::numeric_limits<float>::infinity();
  float tx = dx > 1e-6f ? (r.xMax() - from.x) / dx : dx < -1e-6f ? (r.xMin() - from.x) / dx : inf;
  float ty = dy > 1e-6f ? (r.yMax() - from.y) / dy : dy < -1e-6f ? (r.yMin() - from.y) / dy : inf;
  float t = std::max(0.0f, std::min(tx, ty));
  return {from.x + dx * t, from.y + dy * t};
}

}  // namespace

Rect LinearFillRect(Rect r, bool horizontal, int origin, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  bool fromEnd = (origin & 1) != 0;
  if (horizontal) {
    float w = r.width * amount;
    return {fromEnd ? r.xMax() - w : r.x, r.y, w, r.height};
  }
  float h = r.height * amount;
  return {r.x, fromEnd ? r.yMax() - h : r.y, r.width, h};
}

std::vector<Vector2> RadialFillFan(Rect target, int sweepDegrees, int origin, bool clockwise, float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0) return {};
  // Swept in the unit square and stretched over the rectangle, so a fill's angles do not
  // depend on the image's aspect.
  const Rect r{0, 0, 1, 1};
  origin &= 3;
  Vector2 centre = r.center();
  float startCw = 0;  // where a clockwise sweep starts, radians
  if (sweepDegrees == 360) {
    startCw = -kPi / 2 + origin * kPi / 2;
  } else if (sweepDegrees == 180) {
    const Vector2 mids[] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()},
                            {r.xMax(), r.center().y}};
    centre = mids[origin];
    startCw = kPi - origin * kPi / 2;
  } else {
    const Vector2 corners[] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    centre = corners[origin];
    startCw = kPi / 2 - origin * kPi / 2;
  }
  float sweep = sweepDegrees * kPi / 180;
  // A counter-clockwise 90 or 180 fill starts at the other end of the same arc.
  float start = clockwise || sweepDegrees == 360 ? startCw : startCw - sweep;
  float sign = clockwise ? -1.0f : 1.0f;
  float span = sweep * amount;

  std::vector<Vector2> fan{centre, Exit(r, centre, start)};
  // The outline turns at the corners the sweep passes.
  std::vector<float> turns;
  for (Vector2 c : {Vector2{r.xMin(), r.yMin()}, Vector2{r.xMin(), r.yMax()}, Vector2{r.xMax(), r.yMax()},
                    Vector2{r.xMax(), r.yMin()}}) {
    Vector2 d = c - centre;
    if (d.magnitude() < 1e-6f) continue;
    float along = std::remainder((std::atan2(d.y, d.x) - start) * sign, 2 * kPi);
    if (along < 0) along += 2 * kPi;
    if (along > 1e-5f && along < span - 1e-5f) turns.push_back(along);
  }
  std::sort(turns.begin(), turns.end());
  for (float along : turns) fan.push_back(Exit(r, centre, start + sign * along));
  fan.push_back(Exit(r, centre, start + sign * span));
  for (Vector2& p : fan) p = {target.x + p.x * target.width, target.y + p.y * target.height};
  return fan;
}

}  // namespace engine
