/*
 * Builds a tween record for each shortcut and hands it to the tween store. The public functions
 * choose the property at compile time and pass their own name along for the error text. Drive then
 * checks the object, fills in its id and the packed end value, lets Classify work on the record
 * and adds it.
 */
#include "engine/anim/tween_shortcuts.h"

#include <fmt/format.h>

#include "engine/anim/detail/tween_properties.h"
#include "engine/anim/detail/tween_store.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// A tween of property P of `target`, which is also its target.
template <TweenProperty P>
Tween Drive(const char* what, typename PropertyTraits<P>::Target* target, typename PropertyTraits<P>::Value endValue,
            float duration) {
  // Only a null pointer is reported here; a destroyed object passes on to the id step below.
  if (!target) {
    Debug::LogError(fmt::format("{}: no object to tween", what));
    return {};
  }
  TweenRecord r;
  TweenCold cold;
  r.property = P;
  // A destroyed object gets an empty id, yet hasTarget is still set, so the record keeps the fact
  // that a target was given.
  cold.object = cold.target = target->destroyed() ? ObjectId{} : target->id();
  r.hasTarget = true;
  r.to = Pack(endValue);
  // Classify reads the record as filled in so far, so the property, ids and end value are set
  // before it.
  Classify(r, cold);
  return TweenStore::Get().Add(r, std::move(cold), duration);
}

}  // namespace

// The pointer type selects between the two DOFade overloads, so a bare nullptr is ambiguous and
// does not compile.
Tween DOFade(Graphic* graphic, float endAlpha, float duration) {
  return Drive<TweenProperty::GraphicAlpha>("DOFade", graphic, endAlpha, duration);
}

Tween DOColor(Graphic* graphic, Color endValue, float duration) {
  return Drive<TweenProperty::GraphicColor>("DOColor", graphic, endValue, duration);
}

Tween DOFade(CanvasGroup* group, float endAlpha, float duration) {
  return Drive<TweenProperty::CanvasGroupAlpha>("DOFade", group, endAlpha, duration);
}

Tween DONormalizedPos(ScrollRect* scroll, Vector2 endValue, float duration) {
  return Drive<TweenProperty::NormalizedPosition>("DONormalizedPos", scroll, endValue, duration);
}

Tween DOMove(Transform* transform, Vector3 endValue, float duration) {
  return Drive<TweenProperty::Position>("DOMove", transform, endValue, duration);
}

Tween DOLocalMove(Transform* transform, Vector3 endValue, float duration) {
  return Drive<TweenProperty::LocalPosition>("DOLocalMove", transform, endValue, duration);
}

// This property's value is a single float, so y and z are no part of the end value.
Tween DOLocalMoveX(Transform* transform, float endValue, float duration) {
  return Drive<TweenProperty::LocalPositionX>("DOLocalMoveX", transform, endValue, duration);
}

Tween DOScale(Transform* transform, Vector3 endValue, float duration) {
  return Drive<TweenProperty::LocalScale>("DOScale", transform, endValue, duration);
}

Tween DOLocalRotate(Transform* transform, Vector3 endDegrees, float duration) {
  return Drive<TweenProperty::LocalEulerAngles>("DOLocalRotate", transform, endDegrees, duration);
}

}  // namespace engine
