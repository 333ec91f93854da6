#pragma once
// Tweens of the usual properties, each targeting the object it drives, so it ends with it and
// `Tweens::Kill(target)` / `Tweens::Pause(target)` reach it. A null object logs an error and
// gives an inactive tween.
#include "engine/anim/tween.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class Graphic;
class Transform;

// The graphic's alpha, its colour otherwise kept.
Tween DOFade(Graphic* graphic, float endAlpha, float duration);
Tween DOColor(Graphic* graphic, Color endValue, float duration);

// World position, local position, local x alone, local scale.
Tween DOMove(Transform* transform, Vector3 endValue, float duration);
Tween DOLocalMove(Transform* transform, Vector3 endValue, float duration);
Tween DOLocalMoveX(Transform* transform, float endValue, float duration);
Tween DOScale(Transform* transform, Vector3 endValue, float duration);

}  // namespace engine
