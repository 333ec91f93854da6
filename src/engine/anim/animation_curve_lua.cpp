// engine.AnimationCurve as scripts see it.
#include "engine/anim/animation_curve.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

// Lets scripts create an empty curve, add keys to it and evaluate it.
const Registration<AnimationCurve> animationCurve("engine.AnimationCurve", [](ClassBuilder<AnimationCurve>& cls) {
  cls.Constructor<>()
      .Property("length", &AnimationCurve::length)
      .Method("Evaluate", &AnimationCurve::Evaluate)
      .Method("AddKey", [](AnimationCurve& c, float time, float value, std::optional<float> inTangent,
                           std::optional<float> outTangent) {
        // Omitted slopes become 0, so the curve is flat at that key; the script gets AddKey's
        // zero-based index or -1.
        return c.AddKey({time, value, inTangent.value_or(0), outTangent.value_or(0)});
      });
});

}  // namespace
}  // namespace engine::lua
