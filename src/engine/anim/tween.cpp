/*
 * Carries out calls on handles and on whole groups of tweens by looking the records up in the
 * store each time, never keeping a pointer between calls. Setters and controls go through Live,
 * which hides killed tweens. Group calls first collect handles and then look each one up again
 * before acting. Ending a tween only marks its record; the store's next removal takes it out.
 */
#include "engine/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/detail/tween_steps.h"
#include "engine/anim/detail/tween_store.h"
#include "engine/loop/player_loop.h"

namespace engine {
namespace {

// Having extras stops a tween from being plain, so it is classified again at once; otherwise the
// plain loop would step it and pass over its delay and callbacks.
TweenExtras& ExtrasOf(TweenRecord& r) {
  TweenCold& cold = ColdOf(r);
  if (!cold.extras) {
    cold.extras = std::make_unique<TweenExtras>();
    Classify(r, cold);
  }
  return *cold.extras;
}

void End(TweenRecord& r, bool complete) {
  if (complete) {
    FinishTween(r, true);
  } else {
    DropTween(r);
  }
}

}  // namespace

// ---- Tween

TweenRecord* Tween::Live() const {
  TweenRecord* r = TweenStore::Get().Find(*this);
  return r && !r->killed ? r : nullptr;
}

bool Tween::IsActive() const { return Live() != nullptr; }

bool Tween::IsPlaying() const {
  const TweenRecord* r = Live();
  return r && !r->paused;
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenRecord* r = Live()) r->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  // The delay is read only while starting, so a later change would do nothing.
  if (TweenRecord* r = Live(); r && !r->started)
    ExtrasOf(*r).delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0;
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (TweenRecord* r = Live()) r->unscaled = unscaledTime;
  return *this;
}

Tween& Tween::SetTarget(const Object* target) {
  if (TweenRecord* r = Live()) {
    // Set even for a destroyed target, whose id is left empty, so the tween is not taken for one
    // that never had a target.
    r->hasTarget = target != nullptr;
    TweenCold& cold = ColdOf(*r);
    cold.target = target && !target->destroyed() ? target->id() : ObjectId{};
    // The pass resolves plain records again only after some handle was released, so a tween that
    // turns plain here must already hold the right pointer.
    r->resolved = Object::Resolve(cold.target);
    Classify(*r, cold);
  }
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> action) {
  if (TweenRecord* r = Live()) ExtrasOf(*r).onUpdate = std::move(action);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
  if (TweenRecord* r = Live()) ExtrasOf(*r).onComplete = std::move(action);
  return *this;
}

void Tween::Pause() {
  if (TweenRecord* r = Live()) r->paused = true;
}

void Tween::Play() {
  if (TweenRecord* r = Live()) r->paused = false;
}

void Tween::Kill(bool complete) {
  if (TweenRecord* r = Live()) End(*r, complete);
}

void Tween::Complete(bool withCallbacks) {
  if (TweenRecord* r = Live()) FinishTween(*r, withCallbacks);
}

float Tween::elapsed() const {
  // Uses Find rather than Live, so a tween ended by Complete still reads its full duration until
  // its record is removed.
  const TweenRecord* r = TweenStore::Get().Find(*this);
  return r ? static_cast<float>(r->elapsed) : 0.0f;
}

float Tween::duration() const {
  const TweenRecord* r = TweenStore::Get().Find(*this);
  return r ? r->duration : 0.0f;
}

// ---- Tweens

Tween Tweens::Add(std::unique_ptr<TweenAccess> access, float duration) {
  TweenCold cold;
  cold.access = std::move(access);
  // The default record is Custom with no target, so it is stepped through its access and needs no
  // Classify.
  return TweenStore::Get().Add(TweenRecord{}, std::move(cold), duration);
}

template <class F>
int Tweens::ForTarget(const Object* target, F action) {
  if (!target) return 0;
  TweenStore& store = TweenStore::Get();
  // Handles, not records: completing a tween runs callbacks that may make or end others.
  std::vector<Tween> matching;
  store.ForEach([&](const TweenRecord& r) {
    if (!r.killed && r.hasTarget && ColdOf(r).target == target->id()) matching.push_back(store.HandleOf(r));
  });
  // An earlier callback may have killed a record that Find still returns; the actions passed here
  // tolerate that, and the tween still counts in the result.
  for (const Tween& handle : matching)
    if (TweenRecord* r = store.Find(handle)) action(*r);
  return static_cast<int>(matching.size());
}

int Tweens::Kill(const Object* target, bool complete) {
  return ForTarget(target, [complete](TweenRecord& r) { End(r, complete); });
}

int Tweens::Pause(const Object* target) {
  return ForTarget(target, [](TweenRecord& r) { r.paused = true; });
}

int Tweens::Play(const Object* target) {
  return ForTarget(target, [](TweenRecord& r) { r.paused = false; });
}

bool Tweens::IsTweening(const Object* target) {
  return ForTarget(target, [](TweenRecord&) {}) > 0;
}

int Tweens::KillAll(bool complete) {
  TweenStore& store = TweenStore::Get();
  // Tweens that callbacks make during the loop are not in this list and live on.
  std::vector<Tween> live;
  store.ForEach([&](const TweenRecord& r) {
    if (!r.killed) live.push_back(store.HandleOf(r));
  });
  int count = 0;
  for (const Tween& handle : live) {
    TweenRecord* r = store.Find(handle);
    // Unlike ForTarget, this counts only tweens ended here: if the first of three kills the second
    // in its OnComplete, the result is 2.
    if (!r || r->killed) continue;
    ++count;
    End(*r, complete);
  }
  return count;
}

int Tweens::activeCount() {
  int count = 0;
  TweenStore::Get().ForEach([&](const TweenRecord& r) { count += r.killed ? 0 : 1; });
  return count;
}

namespace {
// Kills without completing, so teardown sets no end values and runs no OnComplete.
const LoopTeardown tweens(PlayerLoop::Teardown::Motion, [] { Tweens::KillAll(); });
}  // namespace

}  // namespace engine
