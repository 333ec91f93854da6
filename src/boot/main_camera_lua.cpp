// MainCamera as scripts see it.
#include "boot/main_camera.h"
#include "engine/lua/bind.h"
#include "engine/render/camera.h"

namespace {

const engine::lua::Registration<MainCamera, engine::Behaviour> mainCamera("MainCamera", [](engine::lua::ClassBuilder<MainCamera>& cls) {
  // Bound as a function and not a value, because the camera is set only later, when a MainCamera
  // awakes.
  cls.StaticProperty("mainCamera", [] { return MainCamera::mainCamera.get(); });
});

}  // namespace
