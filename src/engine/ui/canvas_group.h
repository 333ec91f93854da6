#pragma once
// Fades and locks a UI subtree at once: the alphas of the groups from an object up multiply
// (up to a group that ignores its parents), and any group there that is not interactable or
// does not block raycasts makes the object so.
#include "engine/loop/behaviour.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Behaviour {
 public:
  float alpha() const { return alpha_; }
  // Kept within 0 and 1.
  void SetAlpha(float alpha);
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // What the enabled groups at and above `go` make of it.
  static float AlphaAt(const GameObject* go);
  static bool InteractableAt(const GameObject* go);
  static bool BlocksRaycastsAt(const GameObject* go);

  void Transfer(Fields& fields) override;

 private:
  float alpha_ = 1;
};

}  // namespace engine
