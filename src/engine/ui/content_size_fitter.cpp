/*
 * Sizes an object's rectangle to its minimum or preferred layout size, each axis by its own mode
 * and in its own call. Enabling the fitter only asks for a rebuild.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/object/fields.h"
#include "engine/object/rect_transform.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_rebuilder.h"

namespace engine {
namespace {

void Fit(ContentSizeFitter& fitter, ContentSizeFitter::FitMode mode, RectTransform::Axis axis) {
  auto* rt = dynamic_cast<RectTransform*>(fitter.transform());
  // An unconstrained axis keeps whatever size it already has.
  if (!rt || mode == ContentSizeFitter::FitMode::Unconstrained) return;
  float size = mode == ContentSizeFitter::FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                           : LayoutUtility::GetPreferredSize(rt, axis);
  rt->SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace

void ContentSizeFitter::SetLayoutHorizontal() { Fit(*this, horizontalFit, RectTransform::Axis::Horizontal); }
void ContentSizeFitter::SetLayoutVertical() { Fit(*this, verticalFit, RectTransform::Axis::Vertical); }

void ContentSizeFitter::OnEnable() {
  // The size is not changed here; an object without a RectTransform has nothing to mark.
  if (auto* rt = dynamic_cast<RectTransform*>(transform())) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void ContentSizeFitter::Transfer(Fields& f) {
  f.Field("horizontalFit", horizontalFit);
  f.Field("verticalFit", verticalFit);
}

}  // namespace engine
