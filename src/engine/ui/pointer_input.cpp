/*
 * Stores one pointer's position, held state and per-frame press and release flags in a single
 * shared state. The flags stay set until `EndFrame`, so a quick press and release are both seen.
 */
#include "engine/ui/pointer_input.h"

#include "engine/loop/player_loop.h"

namespace engine {
namespace {

struct State {
  Vector2 position;
  bool pressed = false;
  bool down = false;
  bool up = false;
};

State& S() {
  static State state;
  return state;
}

const LoopTeardown reset(PlayerLoop::Teardown::Scenes, &PointerInput::Reset);

}  // namespace

void PointerInput::Move(Vector2 position) { S().position = position; }

void PointerInput::Press(Vector2 position) {
  S().position = position;
  // Only a change from up to down counts; a repeated press while held just moves the pointer.
  if (!S().pressed) S().down = true;
  S().pressed = true;
}

void PointerInput::Release(Vector2 position) {
  S().position = position;
  if (S().pressed) S().up = true;
  S().pressed = false;
}

Vector2 PointerInput::position() { return S().position; }
bool PointerInput::pressed() { return S().pressed; }
bool PointerInput::pressedThisFrame() { return S().down; }
bool PointerInput::releasedThisFrame() { return S().up; }

// `pressed` is left alone, since a button may be held over many frames.
void PointerInput::EndFrame() {
  S().down = false;
  S().up = false;
}

void PointerInput::Reset() { S() = State{}; }

}  // namespace engine
