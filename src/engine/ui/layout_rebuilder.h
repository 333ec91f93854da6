#pragma once
// Applies the content size fitters of a UI subtree: the deepest first, so that a parent fits
// children that already have their sizes; widths before heights, because a label's height
// depends on the width it wraps at.
#include "engine/object/rect_transform.h"

namespace engine {

class LayoutRebuilder {
 public:
  // Now, for `rect` and everything below it.
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
  // At the frame's canvas step.
  static void MarkLayoutForRebuild(RectTransform* rect);
  static void RebuildPending();
};

}  // namespace engine
