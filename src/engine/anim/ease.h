#pragma once
// Easing: how a tween's progress (0 to 1 in time) maps to progress in value.
#include <cstdint>

namespace engine {

enum class Ease : std::uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InBack, OutBack, InOutBack,  // overshoot a little past the ends
};

// The eased value of `t` in 0..1; 0 gives 0 and 1 gives 1 for every ease.
float ApplyEase(Ease ease, float t);

}  // namespace engine
