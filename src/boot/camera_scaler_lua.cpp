// CameraScaler as scripts see it: its saved settings, what the last fit found, and the fit.
#include "boot/camera_scaler.h"
#include "engine/lua/bind.h"
#include "engine/render/camera.h"

namespace {

using S = CameraScaler;

const engine::lua::Registration<S, engine::Behaviour> cameraScaler("CameraScaler", [](engine::lua::ClassBuilder<S>& cls) {
  cls.Enum("ScaleMode", {{"baseOnWidth", 0}, {"baseOnHeight", 1}, {"Auto", 2}})
      .Property("screenw", [](const S& s) { return s.screenw; })
      .Property("screenh", [](const S& s) { return s.screenh; })
      .Property("wSpace", [](const S& s) { return s.wSpace; })
      .Property("hSpace", [](const S& s) { return s.hSpace; })
      .Property("finalRatio", [](const S& s) { return s.finalRatio; })
      .Property("size", [](const S& s) { return s.size; })
      .Method("Fit", &S::Fit);
});

}  // namespace
