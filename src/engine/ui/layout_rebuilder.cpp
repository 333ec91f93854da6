/*
 * Runs content size fitters over a subtree, either at once or from a list of marked rectangles
 * that `RebuildPending` empties.
 */
#include "engine/ui/layout_rebuilder.h"

#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "engine/ui/content_size_fitter.h"

namespace engine {
namespace {

std::vector<Ref<RectTransform>>& Pending() {
  static std::vector<Ref<RectTransform>> pending;
  return pending;
}

// Children are visited before the object's own fitters, which puts the deepest first in `out`.
void Collect(GameObject* go, std::vector<ContentSizeFitter*>& out) {
  if (!go->activeInHierarchy()) return;
  for (std::size_t i = 0; i < go->childCount(); ++i) Collect(go->GetChild(i), out);
  for (ContentSizeFitter* f : go->GetComponents<ContentSizeFitter>())
    if (f->enabled()) out.push_back(f);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (!rect) return;
  std::vector<ContentSizeFitter*> fitters;
  Collect(rect->gameObject(), fitters);
  for (ContentSizeFitter* f : fitters) f->SetLayoutHorizontal();
  // A separate pass, so that every width is set before the first height is worked out.
  for (ContentSizeFitter* f : fitters) f->SetLayoutVertical();
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (rect) Pending().emplace_back(rect);
}

void LayoutRebuilder::RebuildPending() {
  if (Pending().empty()) return;
  std::vector<Ref<RectTransform>> due;
  // Taking the list first keeps the loop valid if a fitter marks another rectangle; that one waits
  // for the next call.
  due.swap(Pending());
  for (const auto& r : due)
    if (r) ForceRebuildLayoutImmediate(r.get());
}

}  // namespace engine
