#pragma once
// One tween as the store keeps it. The timing and, for an engine property, the start and end
// values sit inline, so a frame steps plain records one after the other with no call through
// a pointer; the ids, a getter and setter of the caller's own and what only some tweens have
// (a delay, callbacks) sit apart, the last two allocated for those alone.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/anim/ease.h"
#include "engine/anim/tween.h"
#include "engine/object/object.h"

namespace engine {

// What a tween drives: a value of the caller's own (through a TweenAccess) or a property of
// the object it was made for.
enum class TweenProperty : std::uint8_t {
  Custom,
  Position,
  LocalPosition,
  LocalPositionX,
  LocalScale,
  LocalEulerAngles,
  GraphicAlpha,
  GraphicColor,
  CanvasGroupAlpha,
  NormalizedPosition,
};

// A property's value, up to four floats (a number, a vector or a colour).
struct alignas(16) PackedValue {
  float v[4] = {};
};

struct TweenExtras {
  double delay = 0;
  double delayElapsed = 0;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
};

// What the frame's pass over plain tweens never reads; the store keeps it by the tween's slot.
struct TweenCold {
  ObjectId object;  // the object whose property it drives
  ObjectId target;  // what it dies with and is found by, when it has one
  std::unique_ptr<TweenAccess> access;  // a custom tween's getter and setter
  std::unique_ptr<TweenExtras> extras;
};

// One cache line holds all that a plain step reads and writes (see tween_steps.cpp), so the
// frame's pass over plain tweens loads one line per tween.
struct alignas(64) TweenRecord {
  PackedValue from;
  PackedValue to;
  double elapsed = 0;
  Object* resolved = nullptr;  // the target, as the store last resolved it
  std::uint32_t slot = 0;      // of its handle
  float duration = 0;
  // Calls of this tween's own functions on the stack: what it holds is released only once
  // none is, so a setter may kill its own tween and go on using what it captured.
  std::uint16_t calls = 0;
  TweenProperty property = TweenProperty::Custom;
  TweenProperty plainProperty = TweenProperty::Custom;  // `property` when plain (see Classify)
  Ease ease = Ease::OutQuad;
  bool hasTarget : 1 = false;
  bool unscaled : 1 = false;
  bool started : 1 = false;
  bool paused : 1 = false;
  bool killed : 1 = false;
};
static_assert(sizeof(TweenRecord) == 64);

// A plain tween drives a property of its own target and has nothing extra (no delay, no
// callbacks). Called whenever the property, the target or the extras change.
inline void Classify(TweenRecord& r, const TweenCold& c) {
  const bool plain = !c.extras && r.property != TweenProperty::Custom && r.hasTarget && c.object == c.target;
  r.plainProperty = plain ? r.property : TweenProperty::Custom;
}

}  // namespace engine
