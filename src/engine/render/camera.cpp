/*
 * Maps between world space and target pixels, and keeps the list of enabled cameras that `main`
 * and `allCameras` search. OnEnable and OnDisable maintain the list, and both searches drop dead
 * handles before using it. Pixel sizes come from the viewport `rect` cut to the target, aspect
 * from the pixel sizes, and the view's half extent from the aspect, so both projections rest on
 * the same chain.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/application.h"
#include "engine/object/fields.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "engine/object/transform.h"
#include "engine/render/render_device.h"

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
  // Both ends are clamped before subtracting, so only the visible part counts: start -0.25 and
  // size 0.75 on 800 pixels run from 0 to 0.5 and give 400.
  float to = std::clamp(start + size, 0.0f, 1.0f);
  return to > from ? static_cast<int>(std::lround((to - from) * screen)) : 0;
}

}  // namespace

// With a target texture, viewport and screen points are measured in the texture's pixels.
int Camera::targetWidth() const { return targetTexture_ ? targetTexture_->width() : Screen::width(); }
int Camera::targetHeight() const { return targetTexture_ ? targetTexture_->height() : Screen::height(); }

int Camera::pixelWidth() const { return PixelSpan(rect.x, rect.width, targetWidth()); }
int Camera::pixelHeight() const { return PixelSpan(rect.y, rect.height, targetHeight()); }

float Camera::aspect() const {
  int h = pixelHeight();
  // A viewport without height gives 0 instead of dividing by zero; HalfExtent then has no width.
  return h > 0 ? static_cast<float>(pixelWidth()) / h : 0.0f;
}

// Half the view's extent at one unit in front of a perspective camera (tangents), or the half
// extent of an orthographic view in world units.
Vector2 Camera::HalfExtent() const {
  float halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * 3.14159265f / 180.0f);
  return {halfHeight * aspect(), halfHeight};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  // Uses rotation and position only, so the scale of the camera's transform has no effect on the
  // projection.
  Vector3 local = Quaternion::Inverse(transform()->rotation()) * (world - transform()->position());
  Vector2 half = HalfExtent();
  float depthScale = orthographic ? 1.0f : local.z;
  // An empty view, or a perspective point level with the camera, has no projection; only the depth
  // is meaningful.
  if (half.x == 0 || half.y == 0 || depthScale == 0) return {0, 0, local.z};
  // Scales to -1..1 across the view. With a 90 degree field of view, local y 5 at depth 10 gives
  // 0.5, which on a full 600 pixel height is 1.5 * 0.5 * 600 = 450. Behind a perspective camera z
  // is negative and the point comes out mirrored, so check z first.
  float nx = local.x / (half.x * depthScale), ny = local.y / (half.y * depthScale);
  float left = std::clamp(rect.x, 0.0f, 1.0f) * targetWidth();
  float bottom = std::clamp(rect.y, 0.0f, 1.0f) * targetHeight();
  return {left + (nx + 1) * 0.5f * pixelWidth(), bottom + (ny + 1) * 0.5f * pixelHeight(), local.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  int w = pixelWidth(), h = pixelHeight();
  Vector2 half = HalfExtent();
  float left = std::clamp(rect.x, 0.0f, 1.0f) * targetWidth();
  float bottom = std::clamp(rect.y, 0.0f, 1.0f) * targetHeight();
  float nx = w > 0 ? (screen.x - left) / w * 2 - 1 : 0;
  float ny = h > 0 ? (screen.y - bottom) / h * 2 - 1 : 0;
  // screen.z is the distance in front of the camera. For a perspective camera 0 collapses every
  // pixel onto the camera's own position.
  float depthScale = orthographic ? 1.0f : screen.z;
  Vector3 local{nx * half.x * depthScale, ny * half.y * depthScale, screen.z};
  return transform()->position() + transform()->rotation() * local;
}

Camera* Camera::main() {
  auto& cameras = Enabled();
  // Must come before the loop, which dereferences each handle. The first tagged camera in enabling
  // order wins, whatever its depth.
  std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
  for (const auto& c : cameras)
    if (c->gameObject()->tag == kMainCameraTag) return c.get();
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  auto& cameras = Enabled();
  std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
  std::vector<Camera*> out;
  for (const auto& c : cameras) out.push_back(c.get());
  // Lowest depth first; the stable sort keeps enabling order among equal depths.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

bool Camera::Render() { return RenderDevice::RenderCamera(*this); }

void Camera::OnEnable() { Enabled().emplace_back(this); }

void Camera::OnDisable() {
  // A camera being destroyed still resolves, so it can match itself here.
  std::erase_if(Enabled(), [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

template <>
struct EnumRange<CameraClearFlags> {
  // The bounds must cover all enumerators, so adding one outside them means changing this.
  static constexpr CameraClearFlags first = CameraClearFlags::Skybox, last = CameraClearFlags::Nothing;
};

void Camera::Transfer(Fields& f) {
  f.Field("orthographic", orthographic);
  f.Field("orthographicSize", orthographicSize);
  f.Field("fieldOfView", fieldOfView);
  f.Field("depth", depth);
  f.Field("rect", rect);
  f.Field("cullingMask", cullingMask);
  f.Field("clearFlags", clearFlags);
  f.Field("backgroundColor", backgroundColor);
  f.Field("nearClipPlane", nearClipPlane);
  f.Field("farClipPlane", farClipPlane);
  f.Field("targetTexture", targetTexture_);
}

}  // namespace engine
