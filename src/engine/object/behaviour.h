#pragma once
// A component with an enabled flag and the lifecycle calls of the player loop:
// Awake once when its object is first active, OnEnable/OnDisable on every change of
// "active and enabled", Start once before its first Update, Update, LateUpdate and FixedUpdate
// every frame or step while active and enabled, OnDestroy once at the end.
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
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  Behaviour() = default;
  void TearDown() override;
  void OnHierarchyActivated() override;
  void OnHierarchyDeactivated() override;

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
  std::uint32_t loopSlot_ = 0; // position + 1 in the player loop's list, 0 when not listed
  std::vector<std::weak_ptr<RoutineState>> routines_;
};

}  // namespace engine
