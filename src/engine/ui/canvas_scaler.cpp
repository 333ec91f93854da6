/*
 * Turns the screen size into a scale factor and gives it to the root canvas on the same object. A
 * canvas calls Handle just before it sizes itself.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/app/application.h"
#include "engine/object/fields.h"
#include "engine/ui/canvas.h"

namespace engine {

float CanvasScaler::ScaleFor(Vector2 screen) const {
  if (uiScaleMode != ScaleMode::ScaleWithScreenSize) return scaleFactor > 0 ? scaleFactor : 1;
  Vector2 ref = referenceResolution;
  // Keeps zero and negative sizes away from the divisions and logarithms below.
  if (!(ref.x > 0 && ref.y > 0 && screen.x > 0 && screen.y > 0)) return 1;
  float wide = screen.x / ref.x, high = screen.y / ref.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(wide, high);
    case ScreenMatchMode::Shrink:
      return std::max(wide, high);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms treats doubling and halving as equal and opposite: ratios 2 and 0.5 at
  // match 0.5 give 2 to the power 0, which is 1, where a plain average would give 1.25.
  return std::pow(2.0f, std::lerp(std::log2(wide), std::log2(high), match));
}

void CanvasScaler::Handle() {
  Canvas* canvas = GetComponent<Canvas>();
  // A nested canvas is scaled along with its root, so it gets no factor of its own.
  if (!canvas || !canvas->isRootCanvas()) return;
  canvas->SetScaleFactor(ScaleFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}));
}

void CanvasScaler::Transfer(Fields& f) {
  f.Field("uiScaleMode", uiScaleMode);
  f.Field("scaleFactor", scaleFactor);
  f.Field("referenceResolution", referenceResolution);
  f.Field("screenMatchMode", screenMatchMode);
  f.Field("matchWidthOrHeight", matchWidthOrHeight);
  f.Field("referencePixelsPerUnit", referencePixelsPerUnit);
}

}  // namespace engine
