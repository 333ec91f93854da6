#pragma once
// Sets the scale factor of the canvas on its object from the screen size. Scaling with the
// screen size blends, in log space, the width ratio and the height ratio to the reference
// resolution: `matchWidthOrHeight` 0 follows the width, 1 the height, so a 1334 x 750 design
// matched on height fills any screen's height.
#include "engine/loop/behaviour.h"
#include "engine/math/vector.h"

namespace engine {

class CanvasScaler final : public Behaviour {
 public:
  // No screen density is known here: a physical size scales as a constant pixel size.
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  // The factor of a constant pixel size.
  float scaleFactor = 1;
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;
  float referencePixelsPerUnit = 100;

  // The factor for a screen of `screen` pixels; 1 for a reference or screen without area.
  float ScaleFor(Vector2 screen) const;
  // Gives the canvas on this object the factor for the current screen.
  void Handle();

  void Transfer(Fields& fields) override;
};

}  // namespace engine
