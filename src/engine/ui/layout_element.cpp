/*
 * Answers how large an object wants to be by asking its layout elements. Both queries pass a size
 * getter for the chosen axis to `Largest`, which scans the object's components.
 */
#include "engine/ui/layout_element.h"

#include <algorithm>

#include "engine/loop/behaviour.h"
#include "engine/object/game_object.h"

namespace engine {
namespace {

template <class F>
float Largest(const RectTransform* rect, F size) {
  float best = 0;
  if (!rect) return best;
  for (const auto& c : rect->gameObject()->components()) {
    auto* element = dynamic_cast<const ILayoutElement*>(c.get());
    auto* behaviour = dynamic_cast<const Behaviour*>(c.get());
    // A layout element that is not a `Behaviour` has no enabled state and counts unless destroyed.
    // Since `best` starts at 0, a negative size has no effect.
    if (element && !c->destroyed() && (!behaviour || behaviour->isActiveAndEnabled()))
      best = std::max(best, size(*element));
  }
  return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, RectTransform::Axis axis) {
  return Largest(rect, [axis](const ILayoutElement& e) {
    return axis == RectTransform::Axis::Horizontal ? e.minWidth() : e.minHeight();
  });
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, RectTransform::Axis axis) {
  return Largest(rect, [axis](const ILayoutElement& e) {
    return axis == RectTransform::Axis::Horizontal ? e.preferredWidth() : e.preferredHeight();
  });
}

}  // namespace engine
