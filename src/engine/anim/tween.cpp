#include "engine/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/loop/player_loop.h"
#include "engine/loop/time.h"

namespace engine {
namespace {

// Sums of frame times drift by a few ulps; a step this close to the end is the end.
constexpr double kTimeTolerance = 1e-9;

struct TweenList {
  // Killed tweens stay listed, inert, until the end of the next step pass, so a callback may
  // kill or add tweens while the pass runs.
  std::vector<std::shared_ptr<TweenCore>> tweens;
  int hook = 0;
};

TweenList& L() {
  static TweenList list;
  return list;
}

}  // namespace

// ---- TweenCore

template <class F>
bool TweenCore::Call(F run) {
  ++calls_;
  run();
  --calls_;
  if (killed_ && calls_ == 0) Release();
  return !killed_;
}

void TweenCore::Step(double dt) {
  if (paused_) return;
  if (hasTarget_ && !target_) {
    Drop();
    return;
  }
  if (!started_) {
    delayElapsed_ += dt;
    if (delayElapsed_ + kTimeTolerance < delay_) return;
    dt = std::max(0.0, delayElapsed_ - delay_);
    started_ = true;
    if (!Call([this] { Begin(); })) return;
  }
  elapsed_ = std::min(elapsed_ + dt, duration_);
  bool done = elapsed_ + kTimeTolerance >= duration_;
  float t = done ? 1.0f : ApplyEase(ease_, static_cast<float>(elapsed_ / duration_));
  if (!Call([this, t] {
        Apply(t);
        if (onUpdate_ && !killed_) onUpdate_();
      }))
    return;
  if (done) Finish(true, true);
}

void TweenCore::Finish(bool withCallbacks, bool endApplied) {
  if (killed_) return;
  if (hasTarget_ && !target_) {
    Drop();
    return;
  }
  elapsed_ = duration_;
  if (!endApplied && !Call([this] { Apply(1.0f); })) return;
  auto action = std::move(onComplete_);
  Drop();
  if (withCallbacks && action) action();
}

void TweenCore::Drop() {
  killed_ = true;
  if (calls_ == 0) Release();
}

void TweenCore::Release() {
  onUpdate_ = nullptr;
  onComplete_ = nullptr;
  DropValueAccess();
}

// ---- Tween

std::shared_ptr<TweenCore> Tween::Live() const {
  auto core = core_.lock();
  return core && !core->killed_ ? core : nullptr;
}

bool Tween::IsActive() const { return Live() != nullptr; }

bool Tween::IsPlaying() const {
  auto core = Live();
  return core && !core->paused_;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto core = Live()) core->ease_ = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto core = Live(); core && !core->started_) core->delay_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0;
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (auto core = Live()) core->unscaled_ = unscaledTime;
  return *this;
}

Tween& Tween::SetTarget(const Object* target) {
  if (auto core = Live()) {
    core->hasTarget_ = target != nullptr;
    core->target_ = target;
  }
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> action) {
  if (auto core = Live()) core->onUpdate_ = std::move(action);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
  if (auto core = Live()) core->onComplete_ = std::move(action);
  return *this;
}

void Tween::Pause() {
  if (auto core = Live()) core->paused_ = true;
}

void Tween::Play() {
  if (auto core = Live()) core->paused_ = false;
}

void Tween::Kill(bool complete) {
  auto core = Live();
  if (!core) return;
  if (complete) {
    core->Finish(true);
  } else {
    core->Drop();
  }
}

void Tween::Complete(bool withCallbacks) {
  if (auto core = Live()) core->Finish(withCallbacks);
}

float Tween::elapsed() const {
  auto core = core_.lock();
  return core ? static_cast<float>(core->elapsed_) : 0.0f;
}

float Tween::duration() const {
  auto core = core_.lock();
  return core ? static_cast<float>(core->duration_) : 0.0f;
}

// ---- Tweens

Tween Tweens::Add(std::shared_ptr<TweenCore> core, float duration) {
  TweenList& l = L();
  if (l.hook == 0) l.hook = PlayerLoop::AddHook(PlayerLoop::Phase::Poll, &Tweens::Update);
  core->duration_ = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0;
  l.tweens.push_back(core);
  return Tween(core);
}

void Tweens::Update() {
  auto& tweens = L().tweens;
  // Tweens added by callbacks during the pass wait for the next frame.
  for (std::size_t i = 0, n = tweens.size(); i < n; ++i) {
    // The list owns every core until the erase below, whatever the callbacks kill or add, so
    // a plain pointer outlives the step (a counted copy per tween per frame is measurable).
    TweenCore* core = tweens[i].get();
    if (!core->killed_) core->Step(core->unscaled_ ? Time::unscaledDeltaTime() : Time::deltaTime());
  }
  std::erase_if(tweens, [](const auto& core) { return core->killed_; });
}

template <class F>
int Tweens::ForTarget(const Object* target, F action) {
  if (!target) return 0;
  // A snapshot: completing a tween runs callbacks that may add tweens.
  std::vector<std::shared_ptr<TweenCore>> matching;
  for (const auto& core : L().tweens)
    if (!core->killed_ && core->hasTarget_ && core->target_.id() == target->id()) matching.push_back(core);
  for (const auto& core : matching) action(*core);
  return static_cast<int>(matching.size());
}

int Tweens::Kill(const Object* target, bool complete) {
  return ForTarget(target, [complete](TweenCore& core) {
    if (complete) {
      core.Finish(true);
    } else {
      core.Drop();
    }
  });
}

int Tweens::Pause(const Object* target) {
  return ForTarget(target, [](TweenCore& core) { core.paused_ = true; });
}

int Tweens::Play(const Object* target) {
  return ForTarget(target, [](TweenCore& core) { core.paused_ = false; });
}

bool Tweens::IsTweening(const Object* target) {
  return ForTarget(target, [](TweenCore&) {}) > 0;
}

int Tweens::KillAll(bool complete) {
  auto tweens = L().tweens;
  int count = 0;
  for (const auto& core : tweens) {
    if (core->killed_) continue;
    ++count;
    if (complete) {
      core->Finish(true);
    } else {
      core->Drop();
    }
  }
  return count;
}

int Tweens::activeCount() {
  return static_cast<int>(std::count_if(L().tweens.begin(), L().tweens.end(), [](const auto& c) { return !c->killed_; }));
}

namespace {
const LoopTeardown tweens(PlayerLoop::Teardown::Motion, [] { Tweens::KillAll(); });
}  // namespace

}  // namespace engine
