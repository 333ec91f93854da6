#pragma once
// A component with an enabled flag and the lifecycle calls of the player loop:
// Awake once when its object is first active, OnEnable/OnDisable on every change of
// "active and enabled", Start once before its first Update, Update, LateUpdate and FixedUpdate
// every frame or step while active and enabled, OnDestroy once at the end.
#include <array>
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
  // A call of its Update that the loop makes from its own list, without reaching the object:
  // `run(words)`, with words that stay good until DirectUpdateChanged. Ten thousand updates
  // then read one dense array instead of ten thousand objects. Without `run` the loop calls
  // Update, and with it Update is passed over, so a class that gives one is final. `lines` are
  // what the call reads first (null where there is less), which the loop fetches a few
  // behaviours ahead, the first one earlier.
  struct DirectCall {
    using Words = std::array<std::uintptr_t, 2>;
    void (*run)(Words words) = nullptr;
    Words words{};
    std::array<const void*, 2> lines{};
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
