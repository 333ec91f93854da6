#pragma once
// A camera: how a view of the scene maps onto a part of the screen. The renderer reads it; the
// host's screen components size it (an orthographic camera shows 2 x orthographicSize world units
// of height).
#include <string>

#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/loop/behaviour.h"

namespace engine {

class Camera final : public Behaviour {
 public:
  // The tag that makes a camera the main one.
  static inline const std::string kMainCameraTag = "MainCamera";

  bool orthographic = false;
  // Half the visible height in world units, for an orthographic camera.
  float orthographicSize = 5;
  // Vertical, in degrees, for a perspective camera.
  float fieldOfView = 60;
  // Cameras draw from the lowest depth up.
  float depth = 0;
  // The part of the screen drawn to, normalised: (0, 0, 1, 1) is the whole screen.
  Rect rect{0, 0, 1, 1};

  // The size of `rect` on the screen in pixels (the part inside the screen).
  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height of the view; 0 while the view has no height.
  float aspect() const;

  // Screen points are in pixels from the screen's lower-left corner, with z the distance in
  // world units in front of the camera (along its forward axis, +z of its rotation).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();

  void OnEnable() override;
  void OnDisable() override;
  void Transfer(Fields& fields) override;

 private:
  Vector2 HalfExtent() const;
};

}  // namespace engine
