#pragma once
// Tweens: a value driven from where it is to an end value over a duration, through a getter
// and a setter, advanced once per frame by the player loop.
//
//   Tweens::To([&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 0.5f)
//       .SetEase(Ease::Linear).SetDelay(1).SetUpdate(true).OnComplete([] { ... });
//
// - The start value is read when the tween starts, after its delay.
// - Scaled time by default; `SetUpdate(true)` runs on unscaled time (through a pause).
// - A tween with a target (the shortcuts set one) dies quietly, without its callbacks, once
//   the target is destroyed; `Tweens::Kill(target)` ends every tween of a target.
// - A tween that completes is killed; a `Tween` handle of a dead tween reads inactive and
//   ignores every call, so a late Kill is harmless. Killing drops the callbacks at once.
//
// Every tween advances in the Poll phase of the frame, before Update, so behaviours see
// values that are current for the frame, and a tween made during a frame first moves in the
// next one. Tweens step in the order they were made, so their callbacks run in that order.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/anim/ease.h"

namespace engine {

class Object;
class TweenStore;
struct TweenRecord;

// A handle: a slot of the tween store and the generation of its tween, so a handle of a tween
// that is gone resolves to nothing however the slot was reused.
class Tween {
 public:
  Tween() = default;

  bool IsActive() const;
  // Active and not paused.
  bool IsPlaying() const;

  Tween& SetEase(Ease ease);
  // Seconds before the tween starts; only before it has started.
  Tween& SetDelay(float seconds);
  // True: unscaled time, unaffected by Time::timeScale.
  Tween& SetUpdate(bool unscaledTime);
  Tween& SetTarget(const Object* target);
  // After every step, the value set.
  Tween& OnUpdate(std::function<void()> action);
  Tween& OnComplete(std::function<void()> action);

  void Pause();
  void Play();
  // Ends the tween where it is; with `complete`, as Complete() does.
  void Kill(bool complete = false);
  // Sets the end value and ends the tween, running OnComplete when `withCallbacks`.
  void Complete(bool withCallbacks = true);

  // Seconds into the tween, its delay not counted.
  float elapsed() const;
  float duration() const;

 private:
  friend class TweenStore;
  Tween(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
  // The tween while it is not killed, or null.
  TweenRecord* Live() const;

  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

// A value type a tween can drive: a number or a type with a static Lerp (vectors, colours).
template <class T>
concept Tweenable = std::is_arithmetic_v<T> || requires(T a, float t) {
  { T::Lerp(a, a, t) } -> std::convertible_to<T>;
};

// The value at progress `t` from `from` to `to`, `to` itself at 1 or more.
template <Tweenable T>
T TweenValueAt(T from, T to, float t) {
  if (t >= 1) return to;
  if constexpr (std::is_arithmetic_v<T>) {
    return static_cast<T>(from + (to - from) * t);
  } else {
    return T::Lerp(from, to, t);
  }
}

// How a tween of the caller's own reads and writes its value.
class TweenAccess {
 public:
  virtual ~TweenAccess() = default;
  // Reads the value at the start, when the delay ends.
  virtual void Begin() = 0;
  // Sets the value at eased progress `t` (1 gives the end value exactly).
  virtual void Apply(float t) = 0;
};

template <Tweenable T>
class ValueAccess final : public TweenAccess {
 public:
  ValueAccess(std::function<T()> getter, std::function<void(T)> setter, T endValue)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(endValue) {}

  void Begin() override { start_ = getter_ ? getter_() : end_; }
  void Apply(float t) override {
    if (setter_) setter_(TweenValueAt(start_, end_, t));
  }

 private:
  std::function<T()> getter_;
  std::function<void(T)> setter_;
  T start_{};
  T end_;
};

class Tweens {
 public:
  // A tween of whatever `getter` reads to `endValue` over `duration` seconds (a duration of 0
  // or less lands on the end value at the first step). Ease OutQuad unless set.
  template <Tweenable T>
  static Tween To(std::type_identity_t<std::function<T()>> getter,
                  std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
    return Add(std::make_unique<ValueAccess<T>>(std::move(getter), std::move(setter), endValue), duration);
  }

  // By target; each returns the number of tweens it touched.
  static int Kill(const Object* target, bool complete = false);
  static int Pause(const Object* target);
  static int Play(const Object* target);
  static bool IsTweening(const Object* target);
  static int KillAll(bool complete = false);

  // Live tweens, paused ones included.
  static int activeCount();

 private:
  static Tween Add(std::unique_ptr<TweenAccess> access, float duration);
  template <class F>
  static int ForTarget(const Object* target, F action);
};

}  // namespace engine
