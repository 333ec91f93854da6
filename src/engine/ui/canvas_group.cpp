/*
 * Works out what the enabled groups at and above an object make of its alpha, interactability and
 * raycast blocking. The three queries share one upward walk, and the answers are computed afresh
 * on each call.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>

#include "engine/object/fields.h"
#include "engine/object/game_object.h"

namespace engine {
namespace {

// Calls `visit` for each enabled group from `go` up, until it returns false or a group ignores
// its parents.
template <class F>
void EachGroup(const GameObject* go, F visit) {
  for (; go; go = go->parent())
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
      if (!g->isActiveAndEnabled()) continue;
      // The group is visited before its flag is tested, so one that ignores its parents still
      // counts itself.
      if (!visit(*g) || g->ignoreParentGroups) return;
    }
}

}  // namespace

// NaN fails the comparison and becomes 0.
void CanvasGroup::SetAlpha(float alpha) { alpha_ = alpha >= 0 ? std::min(alpha, 1.0f) : 0.0f; }

float CanvasGroup::AlphaAt(const GameObject* go) {
  float a = 1;
  EachGroup(go, [&](const CanvasGroup& g) {
    // Groups of 0.5 and 0.5 give 0.25.
    a *= g.alpha();
    return true;
  });
  return a;
}

bool CanvasGroup::InteractableAt(const GameObject* go) {
  bool yes = true;
  // The assignment is also the result, so the walk stops at the first group that says no.
  EachGroup(go, [&](const CanvasGroup& g) { return yes = g.interactable; });
  return yes;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* go) {
  bool yes = true;
  EachGroup(go, [&](const CanvasGroup& g) { return yes = g.blocksRaycasts; });
  return yes;
}

void CanvasGroup::Transfer(Fields& f) {
  f.Field("alpha", alpha_);
  f.Field("interactable", interactable);
  f.Field("blocksRaycasts", blocksRaycasts);
  f.Field("ignoreParentGroups", ignoreParentGroups);
  if (f.reading()) SetAlpha(alpha_);
}

}  // namespace engine
