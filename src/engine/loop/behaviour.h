#pragma once
// A component with an enabled flag and the lifecycle calls of the player loop:
// Awake once when its object is first active, OnEnable/OnDisable on every change of
// "active and enabled", Start once before its first Update, Update, LateUpdate and FixedUpdate
// every frame or step while active and enabled, OnDestroy once at the end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/loop/routine.h"
#include "engine/object/component.h"

namespace engine {

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Runs `routine` at once up to its first wait; it then resumes from the player loop until it
  // ends, is stopped, this behaviour is destroyed or its object is deactivated.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A behaviour that does not override one of these is dropped from that phase after the
  // first call, so ten thousand objects without a LateUpdate cost the loop nothing there. An
  // override therefore never calls these base versions.
  virtual void Update();
  virtual void LateUpdate();
  virtual void FixedUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // A call of its Update that the loop makes from its own list, without reaching the object.
  // Ten thousand updates then read one dense array instead of ten thousand objects. The loop
  // hands each run of behaviours in a row that give the same `run` to it at once:
  // `run(turns, n)` makes their updates in order and returns how many it made, which is n, or
  // fewer when one of them changed who the loop runs (`PlayerLoop::changes()` moved); the loop
  // then looks again from the next. A turn's words stay good until DirectUpdateChanged, and
  // its `lines` are what its call reads first (null where there is less), for the run to fetch
  // a few turns ahead. Without `run` the loop calls Update, and with it Update is passed over,
  // so a class that gives one is final.
  struct DirectCall {
    using Words = std::array<std::uintptr_t, 2>;
    struct Turn {
      Words words{};
      std::array<const void*, 2> lines{};
    };
    std::size_t (*run)(const Turn* turns, std::size_t n) = nullptr;
    Turn turn{};
  };
  virtual DirectCall DirectUpdate() const { return {}; }

 protected:
  Behaviour() = default;
  void TearDown() override;
  void OnHierarchyActivated() override;
  void OnHierarchyDeactivated() override;
  // What DirectUpdate gives has changed; the loop asks again.
  void DirectUpdateChanged();

 private:
  friend class PlayerLoop;
  friend struct LoopAccess;
  friend class Routines;
  void AdoptRoutine(const std::shared_ptr<RoutineState>& state);
  void Enable();
  void Disable();

  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran without its OnDisable yet
  bool listed_ = false;        // active and enabled: the player loop runs it
  // Per phase (fixed, update, late): position + 1 in the loop's list, 0 when not in it; and
  // whether the class has no such call at all.
  std::uint32_t phaseSlot_[3] = {0, 0, 0};
  bool phaseUnused_[3] = {false, false, false};
  std::vector<std::weak_ptr<RoutineState>> routines_;
  std::size_t routinesSwept_ = 0;  // how many were left by the last sweep of ended ones
};

}  // namespace engine
