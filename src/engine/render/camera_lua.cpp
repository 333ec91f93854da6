// engine.Camera as scripts see it.
#include "engine/lua/bind.h"
#include "engine/render/camera.h"

namespace engine::lua {

void BindCamera(ScriptHost& host) {
  ClassBuilder<Camera>(host, "engine.Camera", Base<Behaviour>())
      .StaticProperty("main", &Camera::main)
      .Property("orthographic", &Camera::orthographic)
      .Property("orthographicSize", &Camera::orthographicSize)
      .Property("fieldOfView", &Camera::fieldOfView)
      .Property("depth", &Camera::depth)
      .Property("pixelWidth", &Camera::pixelWidth)
      .Property("pixelHeight", &Camera::pixelHeight)
      .Property("aspect", &Camera::aspect);
}

}  // namespace engine::lua
