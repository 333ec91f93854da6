// engine.Camera as scripts see it.
#include "engine/lua/bind.h"
#include "engine/render/camera.h"

namespace engine::lua {
namespace {

// Each entry binds the C++ member itself, so scripts and C++ callers share one path. The
// properties are given a getter alone; `main` and `allCameras` sit on the class since they need no
// instance.
const Registration<Camera, Behaviour> camera("engine.Camera", [](ClassBuilder<Camera>& cls) {
  cls.StaticProperty("main", &Camera::main)
      .StaticProperty("allCameras", &Camera::allCameras)
      .Property("pixelWidth", &Camera::pixelWidth)
      .Property("pixelHeight", &Camera::pixelHeight)
      .Property("aspect", &Camera::aspect)
      .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
      .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
      .Method("Render", &Camera::Render);
});

}  // namespace
}  // namespace engine::lua
