/*
 * Recomputes the camera's orthographic size from the screen size in every LateUpdate, so a resized
 * window or a changed setting takes effect without a further call. The intermediate values stay in
 * the fields for scripts to read.
 */
#include "boot/camera_scaler.h"

#include <algorithm>

#include "engine/app/application.h"
#include "engine/object/fields.h"

void CameraScaler::Awake() {
  // A camera set in the scene document takes precedence over the one on this object.
  if (!mainCamera) mainCamera = GetComponent<engine::Camera>();
}

void CameraScaler::LateUpdate() { Fit(); }

void CameraScaler::Fit() {
  engine::Camera* camera = mainCamera.get();
  if (!camera) return;
  screenw = static_cast<float>(engine::Screen::width());
  screenh = static_cast<float>(engine::Screen::height());
  // Avoids dividing by zero; the camera keeps its last size.
  if (screenw <= 0 || screenh <= 0) return;
  switch (scaleMode) {
    case ScaleMode::baseOnWidth:
      wSpace = width / screenw - 1;
      finalRatio = wSpace;
      break;
    case ScaleMode::baseOnHeight:
      hSpace = height / screenh - 1;
      finalRatio = hSpace;
      break;
    case ScaleMode::Auto:
      wSpace = width / screenw - 1;
      hSpace = height / screenh - 1;
      finalRatio = std::min(wSpace, hSpace);
      break;
  }
  // At 1000 x 750 with the default settings, wSpace is 0.334 and hSpace 0; Auto takes 0, so size
  // is 750 and the camera gets half of it, 375.
  size = (finalRatio + 1) * screenh;
  camera->orthographicSize = factor * size * 0.5f;
}

// Bounds of the enum, to be widened when a mode is added; a specialization has to be declared
// before its first use, so it stands above Transfer.
template <>
struct engine::EnumRange<CameraScaler::ScaleMode> {
  static constexpr CameraScaler::ScaleMode first = CameraScaler::ScaleMode::baseOnWidth,
                                           last = CameraScaler::ScaleMode::Auto;
};

void CameraScaler::Transfer(engine::Fields& f) {
  f.Field("scaleMode", scaleMode);
  f.Field("factor", factor);
  f.Field("width", width);
  f.Field("height", height);
  f.Field("mainCamera", mainCamera);
}
