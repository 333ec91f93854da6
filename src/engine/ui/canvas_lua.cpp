// engine.Canvas, engine.CanvasScaler, engine.RectMask2D and engine.CanvasGroup as scripts see them.
#include "engine/lua/bind.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_mask_2d.h"

namespace engine::lua {
namespace {

const Registration<Canvas, Behaviour> canvas("engine.Canvas", [](ClassBuilder<Canvas>& cls) {
  // Reading `sortingOrder` can differ from what was written: a nested canvas that does not
  // override sorting keeps the number but reports its parent's order. Writes to `scaleFactor` that
  // are not above zero change nothing.
  cls.Enum("RenderMode", {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}})
      .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder)
      .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor)
      .Property("isRootCanvas", &Canvas::isRootCanvas)
      .Property("rootCanvas", &Canvas::rootCanvas)
      .Property("renderOrder", &Canvas::renderOrder)
      .Property("eventCamera", &Canvas::eventCamera)
      .Method("ScreenToCanvasPoint", &Canvas::ScreenToCanvasPoint);
});

// ScaleFor only computes, so a script can ask about any screen size without touching the canvas.
const Registration<CanvasScaler, Behaviour> canvasScaler("engine.CanvasScaler", [](ClassBuilder<CanvasScaler>& cls) {
  cls.Enum("ScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}})
      .Enum("ScreenMatchMode", {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}})
      .Method("ScaleFor", &CanvasScaler::ScaleFor);
});

// Registered as a Behaviour with no members of its own listed here.
const Registration<RectMask2D, Behaviour> rectMask2D("engine.RectMask2D");

// Writes pass through SetAlpha, so a script that sets 1.5 reads back 1.
const Registration<CanvasGroup, Behaviour> canvasGroup("engine.CanvasGroup", [](ClassBuilder<CanvasGroup>& cls) {
  cls.Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha);
});

}  // namespace
}  // namespace engine::lua
