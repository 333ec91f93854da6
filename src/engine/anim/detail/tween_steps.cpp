#include "engine/anim/detail/tween_steps.h"

#include <algorithm>

#include "engine/anim/detail/tween_properties.h"
#include "engine/anim/detail/tween_store.h"
#include "engine/loop/time.h"

namespace engine {
namespace {

// Sums of frame times drift by a few ulps; a step this close to the end is the end.
constexpr double kTimeTolerance = 1e-9;

void Release(TweenExtras& x) {
  x.access.reset();
  x.onUpdate = nullptr;
  x.onComplete = nullptr;
}

// Runs a function of the tween's own (only a tween with extras has any), which may kill the
// tween or make others; false when the tween died.
template <class F>
bool Call(TweenRecord& r, F run) {
  TweenExtras& x = *r.extras;
  TweenStore& store = TweenStore::Get();
  ++x.calls;
  ++store.busy;
  run();
  --store.busy;
  --x.calls;
  if (r.killed && x.calls == 0) Release(x);
  return !r.killed;
}

// Resolves the target of a tween that has one; a tween whose target is gone dies quietly.
bool TargetLives(TweenRecord& r, Object*& target) {
  if (!r.hasTarget) return true;
  target = Object::Resolve(r.target);
  if (!target) DropTween(r);
  return target != nullptr;
}

float Eased(Ease ease, float t) { return ease == Ease::Linear ? t : ApplyEase(ease, t); }

// The object whose property the tween drives; `target` is the resolved target, if any.
Object* Driven(const TweenRecord& r, Object* target) {
  return r.hasTarget && r.object == r.target ? target : Object::Resolve(r.object);
}

// False when the tween died meanwhile.
[[gnu::always_inline]] inline bool SetValue(TweenRecord& r, Object* target, float t) {
  if (r.property == TweenProperty::Custom) {
    return Call(r, [&] {
      if (r.extras->access) r.extras->access->Apply(t);
    });
  }
  ApplyProperty(r, Driven(r, target), t);
  return !r.killed;
}

// Counts the delay down and reads the start value when it ends; `dt` becomes what is left of
// the frame's time. False while the delay lasts or when the tween died.
bool Start(TweenRecord& r, double& dt, Object* target) {
  if (TweenExtras* x = r.extras.get()) {
    x->delayElapsed += dt;
    if (x->delayElapsed + kTimeTolerance < x->delay) return false;
    dt = std::max(0.0, x->delayElapsed - x->delay);
  }
  r.started = true;
  if (r.property != TweenProperty::Custom) {
    BeginProperty(r, Driven(r, target));
    return true;
  }
  return Call(r, [&] {
    if (r.extras->access) r.extras->access->Begin();
  });
}

// One frame of a started or starting tween; `target` is its live target, if it has one.
[[gnu::always_inline]] inline void Advance(TweenRecord& r, double dt, Object* target) {
  if (!r.started && !Start(r, dt, target)) return;
  const double duration = r.duration;
  r.elapsed = std::min(r.elapsed + dt, duration);
  const bool done = r.elapsed + kTimeTolerance >= duration;
  const float t = done ? 1.0f : Eased(r.ease, static_cast<float>(r.elapsed / duration));
  if (!SetValue(r, target, t)) return;
  if (TweenExtras* x = r.extras.get(); x && x->onUpdate && !Call(r, [x] { x->onUpdate(); })) return;
  if (done) FinishTween(r, true, true);
}

// A plain tween drives a property of its own target and has nothing extra (no delay, no
// callbacks): its step runs no code of the game's, only the engine's setters. So inside a run
// of plain tweens nothing can tell in which order the steps happen, and the pass resolves the
// targets of a whole batch first, asking for each object's memory as it goes, before stepping
// them: the cache misses of a batch overlap instead of coming one after another.
bool Plain(const TweenRecord& r) {
  return !r.extras && r.property != TweenProperty::Custom && r.hasTarget && r.object == r.target;
}

constexpr std::size_t kBatch = 32;

// Steps the run of plain tweens from `first`, at most a batch; returns the index after it.
std::size_t StepPlainRun(std::vector<TweenRecord>& records, std::size_t first, double scaled, double unscaled) {
  Object* targets[kBatch];
  const std::size_t end = std::min(records.size(), first + kBatch);
  std::size_t last = first;
  for (; last < end && Plain(records[last]); ++last) {
    Object* target = Object::Resolve(records[last].target);
    if (target) __builtin_prefetch(target, 1);
    targets[last - first] = target;
  }
  for (std::size_t i = first; i < last; ++i) {
    TweenRecord& r = records[i];
    if (r.killed || r.paused) continue;
    if (Object* target = targets[i - first]) {
      Advance(r, r.unscaled ? unscaled : scaled, target);
    } else {
      DropTween(r);
    }
  }
  return last;
}

}  // namespace

void StepTweens() {
  TweenStore& store = TweenStore::Get();
  if (store.busy) return;
  ++store.busy;
  std::vector<TweenRecord>& records = store.TakeInWaiting();
  const double scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
  // Tweens made by callbacks during the pass wait for the next one, so the array stays put.
  for (std::size_t i = 0, n = records.size(); i < n;) {
    if (Plain(records[i])) {
      i = StepPlainRun(records, i, scaled, unscaled);
      continue;
    }
    TweenRecord& r = records[i++];
    Object* target = nullptr;
    if (!r.killed && !r.paused && TargetLives(r, target)) Advance(r, r.unscaled ? unscaled : scaled, target);
  }
  store.RemoveKilled();
  --store.busy;
}

void FinishTween(TweenRecord& r, bool withCallbacks, bool endApplied) {
  if (r.killed) return;
  Object* target = nullptr;
  if (!TargetLives(r, target)) return;
  r.elapsed = r.duration;
  if (!endApplied && !SetValue(r, target, 1.0f)) return;
  std::function<void()> action = r.extras ? std::move(r.extras->onComplete) : nullptr;
  DropTween(r);
  if (withCallbacks && action) action();
}

void DropTween(TweenRecord& r) {
  if (!r.killed) TweenStore::Get().NoteKilled();
  r.killed = true;
  if (r.extras && r.extras->calls == 0) Release(*r.extras);
}

}  // namespace engine
