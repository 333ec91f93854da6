/*
 * Builds the easing curves from a few ease-in functions: an ease-out is its ease-in mirrored, 1 -
 * in(1 - t), and InOut joins the two at half size.
 */
#include "engine/anim/ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kBack = 1.70158f;         // about 10% overshoot
// This one dips about 20%, which InOut halves to about 10%.
constexpr float kBackInOut = kBack * 1.525f;

// With InQuad, 0.25 gives 0.5 * 0.5 * 0.5 = 0.125, and 0.75 gives 1 - 0.125 = 0.875.
float InOut(float t, float (*in)(float)) {
  return t < 0.5f ? in(t * 2) * 0.5f : 1 - in((1 - t) * 2) * 0.5f;
}

float InSine(float t) { return 1 - std::cos(t * std::numbers::pi_v<float> / 2); }
float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
// Negative until t reaches about 0.63, then climbs to exactly kBack + 1 - kBack, or 1.
float InBack(float t) { return t * t * ((kBack + 1) * t - kBack); }
float InBackInOut(float t) { return t * t * ((kBackInOut + 1) * t - kBackInOut); }

}  // namespace

float ApplyEase(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return InSine(t);
    case Ease::OutSine: return 1 - InSine(1 - t);
    case Ease::InOutSine: return InOut(t, InSine);
    case Ease::InQuad: return InQuad(t);
    case Ease::OutQuad: return 1 - InQuad(1 - t);
    case Ease::InOutQuad: return InOut(t, InQuad);
    case Ease::InCubic: return InCubic(t);
    case Ease::OutCubic: return 1 - InCubic(1 - t);
    case Ease::InOutCubic: return InOut(t, InCubic);
    case Ease::InBack: return InBack(t);
    case Ease::OutBack: return 1 - InBack(1 - t);
    case Ease::InOutBack: return InOut(t, InBackInOut);
  }
  return t;
}

}  // namespace engine
