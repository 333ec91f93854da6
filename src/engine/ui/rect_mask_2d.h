#pragma once
// Clips the maskable graphics below it to its rectangle. Masks inside masks clip to the part
// they share. The renderer clips to an axis-aligned box on the target, so a rotated mask clips
// to the box around it.
#include "engine/loop/behaviour.h"

namespace engine {

class RectMask2D final : public Behaviour {};

}  // namespace engine
