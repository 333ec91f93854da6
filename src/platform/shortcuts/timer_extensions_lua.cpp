// TimerExtensions as scripts see it, also as a method of every behaviour.
#include "engine/lua/bind.h"
#include "engine/loop/behaviour.h"
#include "platform/shortcuts/timer_extensions.h"

namespace {

using Update = std::optional<std::function<void(float)>>;

// Serves both the static function and the behaviour method, so omitted arguments mean the same in
// each: no callback, a single run, scaled time. The owner can be null when it comes from the
// static function; AttachTimer then logs an error and returns an empty timer.
engine::Timer Attach(engine::Behaviour* behaviour, float duration, std::optional<std::function<void()>> onComplete,
                     Update onUpdate, std::optional<bool> isLooped, std::optional<bool> useRealTime) {
  return TimerExtensions::AttachTimer(behaviour, duration, onComplete.value_or(nullptr), onUpdate.value_or(nullptr),
                                      isLooped.value_or(false), useRealTime.value_or(false));
}

const engine::lua::Registration<TimerExtensions> timerExtensions("TimerExtensions",
    [](engine::lua::ClassBuilder<TimerExtensions>& cls) { cls.Static("AttachTimer", &Attach); });

const engine::lua::Extension<engine::Behaviour> onBehaviours("TimerExtensions.Behaviour",
    [](engine::lua::ExtensionBuilder<engine::Behaviour>& ext) {
  // The receiver is a reference, so the owner passed on from here is not null, unlike in the
  // static form.
  ext.Method("AttachTimer", [](engine::Behaviour& b, float duration, std::optional<std::function<void()>> onComplete, Update onUpdate,
                               std::optional<bool> isLooped, std::optional<bool> useRealTime) {
    return Attach(&b, duration, std::move(onComplete), std::move(onUpdate), isLooped, useRealTime);
  });
});

}  // namespace
