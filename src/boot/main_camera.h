#pragma once
// Publishes the camera of its own object as the one other components find.
#include "engine/loop/behaviour.h"
#include "engine/object/ref.h"
#include "engine/render/camera.h"

class MainCamera : public engine::Behaviour {
 public:
  static inline engine::Ref<engine::Camera> mainCamera;

  void Awake() override;
};
