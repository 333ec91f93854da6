#pragma once
// Fits an orthographic camera to the screen after every frame, so the design area of
// `width` x `height` world units shows whole along one side (or the narrower one, in Auto).
#include "engine/loop/behaviour.h"
#include "engine/object/ref.h"
#include "engine/render/camera.h"

class CameraScaler : public engine::Behaviour {
 public:
  enum class ScaleMode { baseOnWidth = 0, baseOnHeight = 1, Auto = 2 };

  ScaleMode scaleMode = ScaleMode::Auto;
  float factor = 1;
  float width = 1334;
  float height = 750;
  engine::Ref<engine::Camera> mainCamera;

  // What the last fit found.
  float screenw = 0;
  float screenh = 0;
  float wSpace = 0;
  float hSpace = 0;
  float finalRatio = 0;
  float size = 0;

  void Awake() override;
  void LateUpdate() override;
  // Reads the screen and sets the camera's size; does nothing without a camera.
  void Fit();
  void Transfer(engine::Fields& fields) override;
};
