#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/application.h"
#include "engine/object/fields.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"

namespace engine {
namespace {

// Enabled cameras in the order they were enabled; handles, so a camera freed without its
// OnDisable is simply skipped.
std::vector<Ref<Camera>>& Enabled() {
  static std::vector<Ref<Camera>> cameras;
  return cameras;
}

int PixelSpan(float start, float size, int screen) {
  float from = std::clamp(start, 0.0f, 1.0f);
  float to = std::clamp(start + size, 0.0f, 1.0f);
  return to > from ? static_cast<int>(std::lround((to - from) * screen)) : 0;
}

}  // namespace

int Camera::pixelWidth() const { return PixelSpan(rect.x, rect.width, Screen::width()); }
int Camera::pixelHeight() const { return PixelSpan(rect.y, rect.height, Screen::height()); }

float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / h : 0.0f;
}

Camera* Camera::main() {
  auto& cameras = Enabled();
  std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
  for (const auto& c : cameras)
    if (c->gameObject()->tag == kMainCameraTag) return c.get();
  return nullptr;
}

void Camera::OnEnable() { Enabled().emplace_back(this); }

void Camera::OnDisable() {
  std::erase_if(Enabled(), [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

void Camera::Transfer(Fields& f) {
  f.Field("orthographic", orthographic);
  f.Field("orthographicSize", orthographicSize);
  f.Field("fieldOfView", fieldOfView);
  f.Field("depth", depth);
  f.Field("rect", rect);
}

}  // namespace engine
