#pragma once
// A tween's life: its step in each frame's pass, its end with or without its callbacks.
#include "engine/anim/detail/tween_record.h"

namespace engine {

// The frame's pass over every running tween, in the order they were made.
void StepTweens();
// Sets the end value and kills the tween, then runs OnComplete when `withCallbacks`.
void FinishTween(TweenRecord& r, bool withCallbacks, bool endApplied = false);
// Kills the tween where it is, its callbacks dropped.
void DropTween(TweenRecord& r);

}  // namespace engine
