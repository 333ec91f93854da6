#pragma once
// A camera: how a view of the scene maps onto a part of the screen. The renderer reads it; the
// host's screen components size it (an orthographic camera shows 2 x orthographicSize world units
// of height).
#include <string>

#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/loop/behaviour.h"
#include "engine/object/ref.h"
#include "engine/render/render_texture.h"

namespace engine {

// What a camera does to its view before drawing. No sky is drawn: Skybox clears to the
// background colour as SolidColor does; Depth and Nothing keep what is there (the renderer
// sorts instead of keeping depth).
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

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
  // The layers it shows: bit n for layer n.
  int cullingMask = -1;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 5 / 255.0f};
  // Nothing nearer or farther along the view is drawn.
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  // Null draws to the screen.
  RenderTexture* targetTexture() const { return targetTexture_.get(); }
  void SetTargetTexture(RenderTexture* target) { targetTexture_ = target; }

  // The size of `rect` on its target (the screen or the target texture) in pixels.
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
  // The enabled cameras in drawing order: by depth, then in the order they were enabled.
  static std::vector<Camera*> allCameras();

  // Draws this camera into its target now, outside the frame's drawing. False, logged,
  // without an open renderer.
  bool Render();
  // The target's size in pixels.
  int targetWidth() const;
  int targetHeight() const;

  void OnEnable() override;
  void OnDisable() override;
  void Transfer(Fields& fields) override;

 private:
  Vector2 HalfExtent() const;

  Ref<RenderTexture> targetTexture_;
};

}  // namespace engine
