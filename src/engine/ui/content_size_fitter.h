#pragma once
// Sizes its rectangle, per axis, to the minimum or preferred size the layout elements on the
// object report (a label grows with its text). It applies when a layout rebuild runs: the
// frame's canvas step for rectangles marked dirty, or `LayoutRebuilder::ForceRebuildLayoutImmediate`.
#include "engine/loop/behaviour.h"

namespace engine {

class ContentSizeFitter final : public Behaviour {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal();
  void SetLayoutVertical();

  void OnEnable() override;
  void Transfer(Fields& fields) override;
};

}  // namespace engine
