// engine.Tween as scripts see it: a handle that reads inactive once its tween has ended.
#include "engine/anim/tween.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

// Kill and Complete take an optional flag, so a script may leave it out: Kill() passes false and
// Complete() passes true. The method lambdas return nothing, so a script cannot chain one call
// onto the result of another and has to keep the handle itself.
const Registration<Tween> tween("engine.Tween", [](ClassBuilder<Tween>& cls) {
  // These four are registered with a getter alone, so playback changes go through the methods.
  cls.Property("isActive", &Tween::IsActive)
      .Property("isPlaying", &Tween::IsPlaying)
      .Property("elapsed", &Tween::elapsed)
      .Property("duration", &Tween::duration)
      .Method("Pause", [](Tween& t) { t.Pause(); })
      .Method("Play", [](Tween& t) { t.Play(); })
      .Method("Kill", [](Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); })
      .Method("Complete", [](Tween& t, std::optional<bool> withCallbacks) { t.Complete(withCallbacks.value_or(true)); })
      .Method("SetDelay", [](Tween& t, float seconds) { t.SetDelay(seconds); })
      .Method("SetUpdate", [](Tween& t, bool unscaledTime) { t.SetUpdate(unscaledTime); })
      .Method("OnUpdate", [](Tween& t, std::function<void()> action) { t.OnUpdate(std::move(action)); })
      .Method("OnComplete", [](Tween& t, std::function<void()> action) { t.OnComplete(std::move(action)); });
});

}  // namespace
}  // namespace engine::lua
