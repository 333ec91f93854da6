#pragma once
// The visible part of a filled image's rectangle.
//
// Horizontal and vertical fills keep the part of the rectangle from the origin edge (0: left or
// bottom, 1: right or top). Radial fills sweep about a centre: the rectangle's centre for 360
// degrees (origin 0 bottom, 1 right, 2 top, 3 left: where the sweep starts), the middle of an
// edge for 180 (0 bottom, 1 left, 2 top, 3 right) and a corner for 90 (0 bottom-left, 1
// top-left, 2 top-right, 3 bottom-right). The result is a fan: the centre first, then the points
// of the outline in sweep order. Angles are those of the image stretched to a square.
#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

Rect LinearFillRect(Rect r, bool horizontal, int origin, float amount);
// `sweepDegrees` is 90, 180 or 360.
std::vector<Vector2> RadialFillFan(Rect r, int sweepDegrees, int origin, bool clockwise, float amount);

}  // namespace engine
