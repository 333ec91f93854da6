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
// next one.
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/anim/ease.h"
#include "engine/object/ref.h"

namespace engine {

class TweenCore;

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
  friend class Tweens;
  explicit Tween(std::weak_ptr<TweenCore> core) : core_(std::move(core)) {}
  std::shared_ptr<TweenCore> Live() const;

  std::weak_ptr<TweenCore> core_;
};

// A value type a tween can drive: a number or a type with a static Lerp (vectors, colours).
template <class T>
concept Tweenable = std::is_arithmetic_v<T> || requires(T a, float t) {
  { T::Lerp(a, a, t) } -> std::convertible_to<T>;
};

// The shared part of every tween; the value is the subclass's business.
class TweenCore {
 public:
  virtual ~TweenCore() = default;

 protected:
  // The value at the start, read when the delay ends.
  virtual void Begin() = 0;
  // The value at eased progress `t` (1 gives the end value exactly).
  virtual void Apply(float t) = 0;
  virtual void DropValueAccess() = 0;

 private:
  friend class Tween;
  friend class Tweens;
  // One frame's step; `dt` in the tween's own time.
  void Step(double dt);
  void Finish(bool withCallbacks, bool endApplied = false);
  // Runs user code (getter, setter, callbacks), which may kill this very tween; what it holds
  // is released only once none of its calls is on the stack. False when the tween died.
  template <class F>
  bool Call(F run);
  void Drop();
  void Release();

  double duration_ = 0;
  double delay_ = 0;
  double delayElapsed_ = 0;
  double elapsed_ = 0;
  Ease ease_ = Ease::OutQuad;
  bool unscaled_ = false;
  bool started_ = false;
  bool paused_ = false;
  bool killed_ = false;
  bool hasTarget_ = false;
  int calls_ = 0;
  Ref<Object> target_;
  std::function<void()> onUpdate_;
  std::function<void()> onComplete_;
};

template <Tweenable T>
class ValueTween final : public TweenCore {
 public:
  ValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue)
      : getter_(std::move(getter)), setter_(std::move(setter)), end_(endValue) {}

 protected:
  void Begin() override { start_ = getter_ ? getter_() : end_; }
  void Apply(float t) override {
    if (!setter_) return;
    if (t >= 1) {
      setter_(end_);
    } else if constexpr (std::is_arithmetic_v<T>) {
      setter_(static_cast<T>(start_ + (end_ - start_) * t));
    } else {
      setter_(T::Lerp(start_, end_, t));
    }
  }
  void DropValueAccess() override {
    getter_ = nullptr;
    setter_ = nullptr;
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
    return Add(std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), endValue), duration);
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
  static Tween Add(std::shared_ptr<TweenCore> core, float duration);
  static void Update();
  template <class F>
  static int ForTarget(const Object* target, F action);
};

}  // namespace engine
