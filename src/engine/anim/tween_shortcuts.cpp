#include "engine/anim/tween_shortcuts.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"

namespace engine {
namespace {

// `get(target)` and `set(target, value)` run only while the target lives.
template <class T, class Target, class Get, class Set>
Tween Drive(const char* what, Target* target, T endValue, float duration, Get get, Set set) {
  if (!target) {
    Debug::LogError(fmt::format("{}: no object to tween", what));
    return {};
  }
  Ref<Target> ref(target);
  return Tweens::To<T>([ref, get] { return ref ? get(*ref.get()) : T{}; },
                       [ref, set](T value) {
                         if (Target* live = ref.get()) set(*live, value);
                       },
                       endValue, duration)
      .SetTarget(target);
}

}  // namespace

Tween DOFade(Graphic* graphic, float endAlpha, float duration) {
  return Drive<float>("DOFade", graphic, endAlpha, duration, [](Graphic& g) { return g.color().a; },
                      [](Graphic& g, float a) {
                        Color c = g.color();
                        c.a = a;
                        g.SetColor(c);
                      });
}

Tween DOColor(Graphic* graphic, Color endValue, float duration) {
  return Drive<Color>("DOColor", graphic, endValue, duration, [](Graphic& g) { return g.color(); },
                      [](Graphic& g, Color c) { g.SetColor(c); });
}

Tween DOFade(CanvasGroup* group, float endAlpha, float duration) {
  return Drive<float>("DOFade", group, endAlpha, duration, [](CanvasGroup& g) { return g.alpha(); },
                      [](CanvasGroup& g, float a) { g.SetAlpha(a); });
}

Tween DONormalizedPos(ScrollRect* scroll, Vector2 endValue, float duration) {
  return Drive<Vector2>("DONormalizedPos", scroll, endValue, duration,
                        [](ScrollRect& s) { return s.normalizedPosition(); },
                        [](ScrollRect& s, Vector2 p) { s.SetNormalizedPosition(p); });
}

Tween DOMove(Transform* transform, Vector3 endValue, float duration) {
  return Drive<Vector3>("DOMove", transform, endValue, duration, [](Transform& t) { return t.position(); },
                        [](Transform& t, Vector3 p) { t.SetPosition(p); });
}

Tween DOLocalMove(Transform* transform, Vector3 endValue, float duration) {
  return Drive<Vector3>("DOLocalMove", transform, endValue, duration,
                        [](Transform& t) { return t.localPosition(); },
                        [](Transform& t, Vector3 p) { t.SetLocalPosition(p); });
}

Tween DOLocalMoveX(Transform* transform, float endValue, float duration) {
  return Drive<float>("DOLocalMoveX", transform, endValue, duration,
                      [](Transform& t) { return t.localPosition().x; },
                      [](Transform& t, float x) {
                        Vector3 p = t.localPosition();
                        p.x = x;
                        t.SetLocalPosition(p);
                      });
}

Tween DOScale(Transform* transform, Vector3 endValue, float duration) {
  return Drive<Vector3>("DOScale", transform, endValue, duration, [](Transform& t) { return t.localScale(); },
                        [](Transform& t, Vector3 s) { t.SetLocalScale(s); });
}

Tween DOLocalRotate(Transform* transform, Vector3 endDegrees, float duration) {
  return Drive<Vector3>("DOLocalRotate", transform, endDegrees, duration,
                        [](Transform& t) { return t.localEulerAngles(); },
                        [](Transform& t, Vector3 degrees) { t.SetLocalEulerAngles(degrees); });
}

}  // namespace engine
