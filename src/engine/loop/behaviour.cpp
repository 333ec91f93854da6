#include "engine/loop/behaviour.h"

#include <algorithm>

#include "engine/loop/player_loop.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"

namespace engine {

using Phase = PlayerLoop::Phase;

Behaviour::~Behaviour() {
  PlayerLoop::Unregister(this);
  StopAllCoroutines();
}

void Behaviour::DirectUpdateChanged() { PlayerLoop::RefreshDirectUpdate(this); }

void Behaviour::FixedUpdate() { PlayerLoop::DropPhase(this, Phase::FixedUpdate); }
void Behaviour::Update() { PlayerLoop::DropPhase(this, Phase::Update); }
void Behaviour::LateUpdate() { PlayerLoop::DropPhase(this, Phase::LateUpdate); }

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && !destroyed() && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed()) return;
  enabled_ = enabled;
  if (!gameObject()->activeInHierarchy()) return;
  if (enabled) {
    Enable();
  } else {
    Disable();
  }
}

void Behaviour::OnHierarchyActivated() {
  if (!awoken_) {
    awoken_ = true;
    Ref<Behaviour> self(this);
    Awake();
    // Awake may deactivate the object or destroy this behaviour, even at once.
    if (!self || destroyed() || !gameObject()->activeInHierarchy()) return;
  }
  if (enabled_ && !enableCalled_) Enable();
}

void Behaviour::OnHierarchyDeactivated() {
  if (enableCalled_) Disable();
  // A deactivated object keeps no routines running, as scripts expect.
  StopAllCoroutines();
}

void Behaviour::Enable() {
  enableCalled_ = true;
  PlayerLoop::Register(this);
  OnEnable();
}

void Behaviour::Disable() {
  enableCalled_ = false;
  PlayerLoop::Unregister(this);
  OnDisable();
}

void Behaviour::TearDown() {
  if (enableCalled_) Disable();
  StopAllCoroutines();
  if (awoken_) OnDestroy();
  // OnDestroy may start routines of its own; none outlives the behaviour.
  StopAllCoroutines();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  return Routines::Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  if (auto state = handle.lock(); state && state->owner.get() == this) Routines::Stop(*state);
}

void Behaviour::StopAllCoroutines() {
  auto routines = std::move(routines_);
  routines_.clear();
  routinesSwept_ = 0;
  for (auto& weak : routines)
    if (auto state = weak.lock()) Routines::Stop(*state);
}

void Behaviour::AdoptRoutine(const std::shared_ptr<RoutineState>& state) {
  // Forget routines that ended so the list stays about as long as what runs; sweeping only
  // once it has doubled since the last sweep keeps starting many routines linear.
  if (routines_.size() >= 8 && routines_.size() >= 2 * routinesSwept_) {
    std::erase_if(routines_, [](const auto& w) {
      auto s = w.lock();
      return !s || s->finished;
    });
    routinesSwept_ = routines_.size();
  }
  routines_.push_back(state);
}

}  // namespace engine
