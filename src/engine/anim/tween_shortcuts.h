#pragma once
// Tweens of the usual properties, each targeting the object it drives, so it ends with it and
// `Tweens::Kill(target)` / `Tweens::Pause(target)` reach it. A null object logs an error and
// gives an inactive tween.
#include "engine/anim/tween.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class CanvasGroup;
class Graphic;
class ScrollRect;
class Transform;

// The graphic's alpha, its colour otherwise kept.
Tween DOFade(Graphic* graphic, float endAlpha, float duration);
Tween DOColor(Graphic* graphic, Color endValue, float duration);
Tween DOFade(CanvasGroup* group, float endAlpha, float duration);
// Both normalized scroll positions.
Tween DONormalizedPos(ScrollRect* scroll, Vector2 endValue, float duration);

// World position, local position, local x alone, local scale, local rotation as angles in
// degrees (each angle moves straight from the current to the given one).
Tween DOMove(Transform* transform, Vector3 endValue, float duration);
Tween DOLocalMove(Transform* transform, Vector3 endValue, float duration);
Tween DOLocalMoveX(Transform* transform, float endValue, float duration);
Tween DOScale(Transform* transform, Vector3 endValue, float duration);
Tween DOLocalRotate(Transform* transform, Vector3 endDegrees, float duration);

}  // namespace engine
