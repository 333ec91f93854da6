/*
 * Keeps the frame's mouse, key and touch state in one static `State`, fed by the window's calls
 * and read by the queries. The left button is also written as touch 0, and with Alt held as a
 * mirrored touch 1, through the same `Place` that real fingers use. Down, Up and Ended marks last
 * until `NextFrame`, which has to run once a frame.
 */
#include "engine/device/input.h"

#include <algorithm>
#include <set>

#include "engine/app/application.h"
#include "engine/loop/player_loop.h"
#include "engine/ui/pointer_input.h"

namespace engine {
namespace {

constexpr int kMirrorFinger = 1;

struct State {
  Vector2 mouse;
  std::set<int> buttons, buttonsDown, buttonsUp;
  std::set<std::string> keys, keysDown, keysUp;
  std::vector<Touch> touches;
};

State& S() {
  static State state;
  return state;
}

bool Mirroring() { return S().keys.count("left alt") || S().keys.count("right alt"); }

// On an 800 x 600 screen the mouse at (100, 200) puts the mirrored finger at (700, 400).
Vector2 Mirror(Vector2 p) {
  return {static_cast<float>(Screen::width()) - p.x, static_cast<float>(Screen::height()) - p.y};
}

// Ended touches stay listed until the frame ends but are passed over here, so a finger lifted and
// pressed again within one frame gets a second entry.
Touch* Find(int fingerId) {
  for (Touch& t : S().touches)
    if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

void Place(int fingerId, TouchPhase phase, Vector2 position) {
  Touch* t = Find(fingerId);
  if (phase == TouchPhase::Began || !t) {
    // A move or end of a finger that is not down is dropped, so callers may end a touch without
    // asking whether it exists.
    if (phase != TouchPhase::Began) return;
    S().touches.push_back({fingerId, position, {}, TouchPhase::Began});
    return;
  }
  // Several moves in one frame add up: x going from 10 to 14 and then to 15 gives a delta of 5.
  t->deltaPosition = t->deltaPosition + (position - t->position);
  t->position = position;
  // A touch that began this frame keeps Began until the next.
  if (phase == TouchPhase::Moved && t->phase == TouchPhase::Began) return;
  t->phase = phase;
}

const LoopStep frameEnd(PlayerLoop::Phase::Destroy, &Input::NextFrame);
const LoopTeardown reset(PlayerLoop::Teardown::Scenes, &Input::Reset);

}  // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
  // The default touch reads as finger 0 in phase Began, so a caller must compare with touchCount()
  // first.
  if (index < 0 || index >= touchCount()) return {};
  return S().touches[index];
}

const std::vector<Touch>& Input::touches() { return S().touches; }
Vector2 Input::mousePosition() { return S().mouse; }
bool Input::GetMouseButton(int button) { return S().buttons.count(button) > 0; }
bool Input::GetMouseButtonDown(int button) { return S().buttonsDown.count(button) > 0; }
bool Input::GetMouseButtonUp(int button) { return S().buttonsUp.count(button) > 0; }
bool Input::GetKey(const std::string& name) { return S().keys.count(name) > 0; }
bool Input::GetKeyDown(const std::string& name) { return S().keysDown.count(name) > 0; }
bool Input::GetKeyUp(const std::string& name) { return S().keysUp.count(name) > 0; }
bool Input::anyKey() { return !S().keys.empty() || !S().buttons.empty(); }

void Input::MouseMoved(Vector2 position) {
  S().mouse = position;
  PointerInput::Move(position);
  if (!GetMouseButton(0)) return;
  Place(0, TouchPhase::Moved, position);
  if (Mirroring()) Place(kMirrorFinger, TouchPhase::Moved, Mirror(position));
}

void Input::MouseButton(int button, bool down, Vector2 position) {
  State& s = S();
  s.mouse = position;
  // A press and release within one frame leave the button in both the Down and the Up set, so a
  // quick click is still seen.
  if (down) {
    s.buttons.insert(button);
    s.buttonsDown.insert(button);
  } else {
    s.buttons.erase(button);
    s.buttonsUp.insert(button);
  }
  if (button != 0) return;
  if (down) {
    PointerInput::Press(position);
    Place(0, TouchPhase::Began, position);
    if (Mirroring()) Place(kMirrorFinger, TouchPhase::Began, Mirror(position));
  } else {
    PointerInput::Release(position);
    Place(0, TouchPhase::Ended, position);
    Place(kMirrorFinger, TouchPhase::Ended, Mirror(position));
  }
}

void Input::Key(const std::string& name, bool down) {
  State& s = S();
  if (down == (s.keys.count(name) > 0)) return;  // key repeats
  if (down) {
    s.keys.insert(name);
    s.keysDown.insert(name);
  } else {
    s.keys.erase(name);
    s.keysUp.insert(name);
  }
  if (!GetMouseButton(0) || (name != "left alt" && name != "right alt")) return;
  // Alt pressed or let go while the mouse is held adds or lifts the mirrored finger.
  if (down && !Find(kMirrorFinger)) Place(kMirrorFinger, TouchPhase::Began, Mirror(s.mouse));
  // `keys` is already updated, so letting go of one Alt while the other is held keeps the mirrored
  // finger.
  if (!down && !Mirroring()) Place(kMirrorFinger, TouchPhase::Ended, Mirror(s.mouse));
}

void Input::Finger(int fingerId, TouchPhase phase, Vector2 position) { Place(fingerId, phase, position); }

void Input::NextFrame() {
  State& s = S();
  s.buttonsDown.clear();
  s.buttonsUp.clear();
  s.keysDown.clear();
  s.keysUp.clear();
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
}

void Input::Reset() { S() = State{}; }

}  // namespace engine
