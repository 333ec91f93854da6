#include "engine/anim/detail/tween_steps.h"

#include <algorithm>

#include "engine/anim/detail/tween_properties.h"
#include "engine/anim/detail/tween_store.h"
#include "engine/loop/time.h"

namespace engine {
namespace {

// Sums of frame times drift by a few ulps; a step this close to the end is the end.
constexpr double kTimeTolerance = 1e-9;

// Nonzero while the pass runs or a tween's own function does: no pass may start then, as it
// would move the records those hold.
int busy = 0;

void Release(TweenRecord& r) {
  ColdOf(r).access.reset();
  if (TweenExtras* x = ColdOf(r).extras.get()) {
    x->onUpdate = nullptr;
    x->onComplete = nullptr;
  }
}

// Runs a function of the tween's own, which may kill the tween or make others; false when the
// tween died.
template <class F>
[[gnu::always_inline]] inline bool Call(TweenRecord& r, F run) {
  ++r.calls;
  ++busy;
  run();
  --busy;
  --r.calls;
  if (r.killed && r.calls == 0) Release(r);
  return !r.killed;
}

// Resolves the target of a tween that has one; a tween whose target is gone dies quietly.
bool TargetLives(TweenRecord& r, Object*& target) {
  if (!r.hasTarget) return true;
  target = Object::Resolve(ColdOf(r).target);
  if (!target) DropTween(r);
  return target != nullptr;
}

float Eased(Ease ease, float t) { return ease == Ease::Linear ? t : ApplyEase(ease, t); }

// The object whose property the tween drives; `target` is the resolved target, if any.
Object* Driven(const TweenRecord& r, Object* target) {
  return r.hasTarget && ColdOf(r).object == ColdOf(r).target ? target : Object::Resolve(ColdOf(r).object);
}

// False when the tween died meanwhile.
[[gnu::always_inline]] inline bool SetValue(TweenRecord& r, Object* target, float t) {
  if (r.property == TweenProperty::Custom) {
    return Call(r, [&] {
      if (ColdOf(r).access) ColdOf(r).access->Apply(t);
    });
  }
  ApplyProperty(r, Driven(r, target), t);
  return !r.killed;
}

// Counts the delay down and reads the start value when it ends; `dt` becomes what is left of
// the frame's time. False while the delay lasts or when the tween died.
bool Start(TweenRecord& r, double& dt, Object* target) {
  if (TweenExtras* x = ColdOf(r).extras.get()) {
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
    if (ColdOf(r).access) ColdOf(r).access->Begin();
  });
}

// Moves the tween's time on by `dt` and gives its eased progress; `done` at the end.
[[gnu::always_inline]] inline float Progress(TweenRecord& r, double dt, bool& done) {
  const double duration = r.duration;
  r.elapsed = std::min(r.elapsed + dt, duration);
  done = r.elapsed + kTimeTolerance >= duration;
  return done ? 1.0f : Eased(r.ease, static_cast<float>(r.elapsed / duration));
}

// One frame of a started or starting tween; `target` is its live target, if it has one.
void Advance(TweenRecord& r, double dt, Object* target) {
  if (!r.started && !Start(r, dt, target)) return;
  bool done;
  const float t = Progress(r, dt, done);
  if (!SetValue(r, target, t)) return;
  if (TweenExtras* x = ColdOf(r).extras.get(); x && x->onUpdate && !Call(r, [x] { x->onUpdate(); })) return;
  if (done) FinishTween(r, true, true);
}

// A plain tween's step runs no code of the game's, only the engine's setters, so inside a run
// of plain tweens of one property nothing can tell how the steps are arranged: the pass steps
// such a run in one loop with the property's setter inline. Each record keeps its target as
// last resolved, resolved again only in a pass that follows the release of some handle; the
// target of a tween a little ahead is asked for meanwhile, so that its cache miss overlaps
// the steps.
constexpr std::size_t kAhead = 16;

template <TweenProperty P>
struct PlainRunOp {
  // Steps the plain tweens of property P from `first` on; `next` is set to the index after
  // them. `resolve`: the targets the records keep may be stale.
  static void Run(std::vector<TweenRecord>& records, std::size_t first, std::size_t& next, double scaled,
                  double unscaled, bool resolve) {
    next = resolve ? Steps<true>(records, first, scaled, unscaled) : Steps<false>(records, first, scaled, unscaled);
  }

  // Gives the index after the run. The vector's data and size are read into locals, which the
  // compiler would otherwise have to read again after every store.
  template <bool Resolve>
  static std::size_t Steps(std::vector<TweenRecord>& records, std::size_t first, double scaled, double unscaled) {
    TweenRecord* const all = records.data();
    const std::size_t n = records.size();
    std::size_t i = first;
    for (; i < n && all[i].plainProperty == P; ++i) {
      if (i + kAhead < n) __builtin_prefetch(all[i + kAhead].resolved, 1);
      TweenRecord& r = all[i];
      // Paused ones too, so that every plain record is right again after the pass.
      if constexpr (Resolve) r.resolved = Object::Resolve(ColdOf(r).target);
      Object* const target = r.resolved;
      if (r.killed || r.paused || !r.started || !target) [[unlikely]] {
        if (r.killed || r.paused) continue;
        if (!target) {
          DropTween(r);
          continue;
        }
        r.started = true;
        BeginOp<P>::Run(r, target);
      }
      bool done;
      const float t = Progress(r, r.unscaled ? unscaled : scaled, done);
      ApplyOp<P>::Run(r, target, t);
      if (done) FinishTween(r, true, true);
    }
    return i;
  }
};

}  // namespace

void StepTweens() {
  if (busy) return;
  ++busy;
  TweenStore& store = TweenStore::Get();
  std::vector<TweenRecord>& records = store.TakeInWaiting();
  const double scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
  const std::uint64_t releasedAtStart = Object::releaseCount();
  // Tweens made by callbacks during the pass wait for the next one, so the array stays put.
  for (std::size_t i = 0, n = records.size(); i < n;) {
    if (records[i].plainProperty != TweenProperty::Custom) {
      std::size_t next = i;
      Dispatch<PlainRunOp>(records[i].property, records, i, next, scaled, unscaled, !store.TargetsCurrent());
      i = next;
      continue;
    }
    TweenRecord& r = records[i++];
    Object* target = nullptr;
    if (!r.killed && !r.paused && TargetLives(r, target)) Advance(r, r.unscaled ? unscaled : scaled, target);
  }
  // Each run resolved its targets afresh if their handles were not current; when no callback
  // released one meanwhile, all of them are right now.
  if (Object::releaseCount() == releasedAtStart) store.MarkTargetsResolved(releasedAtStart);
  store.RemoveKilled();
  --busy;
}

void FinishTween(TweenRecord& r, bool withCallbacks, bool endApplied) {
  if (r.killed) return;
  Object* target = nullptr;
  if (!TargetLives(r, target)) return;
  r.elapsed = r.duration;
  if (!endApplied && !SetValue(r, target, 1.0f)) return;
  std::function<void()> action = ColdOf(r).extras ? std::move(ColdOf(r).extras->onComplete) : nullptr;
  DropTween(r);
  if (withCallbacks && action) action();
}

void DropTween(TweenRecord& r) {
  if (!r.killed) TweenStore::Get().NoteKilled();
  r.killed = true;
  if (r.calls == 0) Release(r);
}

}  // namespace engine
