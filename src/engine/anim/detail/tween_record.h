#pragma once
// One tween as the store keeps it. The timing and, for an engine property, the start and end
// values sit inline, so a frame steps plain records one after the other with no call through
// a pointer; a getter and setter of the caller's own, and what only some tweens have (a delay,
// callbacks), sit apart, allocated for those alone.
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
struct PackedValue {
  float v[4] = {};
};

struct TweenExtras {
  double delay = 0;
  double delayElapsed = 0;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
};

struct TweenRecord {
  double elapsed = 0;
  float duration = 0;
  std::uint32_t slot = 0;  // of its handle
  ObjectId object;         // the object whose property it drives
  ObjectId target;         // what it dies with and is found by, when it has one
  PackedValue from;
  PackedValue to;
  std::unique_ptr<TweenAccess> access;  // a custom tween's getter and setter
  std::unique_ptr<TweenExtras> extras;
  TweenProperty property = TweenProperty::Custom;
  Ease ease = Ease::OutQuad;
  bool hasTarget = false;
  bool unscaled = false;
  bool started = false;
  bool paused = false;
  bool killed = false;
  // Calls of this tween's own functions on the stack: what it holds is released only once
  // none is, so a setter may kill its own tween and go on using what it captured.
  std::uint16_t calls = 0;
};

}  // namespace engine
