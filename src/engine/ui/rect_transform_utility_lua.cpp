// engine.RectTransformUtility as scripts see it: the conversions answer nil where there is no
// point (a ray parallel to the rectangle).
#include "engine/lua/bind.h"
#include "engine/object/rect_transform.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine::lua {
namespace {

using Utility = RectTransformUtility;

// A namespace-scope object, so the class is registered by its constructor during static
// initialisation, with no call from elsewhere in this source. The lambdas take non-const pointers
// and forward their arguments unchanged, so the geometry rules stay in the utility itself.
const Registration<Utility> utility("engine.RectTransformUtility", [](ClassBuilder<Utility>& cls) {
  cls.Static("ScreenPointToLocalPointInRectangle",
             [](RectTransform* rect, Vector2 screen, Camera* camera) {
               return Utility::ScreenPointToLocalPointInRectangle(rect, screen, camera);
             })
      .Static("ScreenPointToWorldPointInRectangle",
              [](RectTransform* rect, Vector2 screen, Camera* camera) {
                return Utility::ScreenPointToWorldPointInRectangle(rect, screen, camera);
              })
      .Static("RectangleContainsScreenPoint",
              [](RectTransform* rect, Vector2 screen, Camera* camera) {
                // A plain bool has no empty state: a ray parallel to the rectangle gives false
                // here, where the two conversions above give nil.
                return Utility::RectangleContainsScreenPoint(rect, screen, camera);
              })
      .Static("WorldToScreenPoint", [](Camera* camera, Vector3 world) { return Utility::WorldToScreenPoint(camera, world); });
});

}  // namespace
}  // namespace engine::lua
