#pragma once
// Finds what is under a screen point. A graphic raycaster on a canvas hits the graphics of that
// canvas (not those of a canvas nested in it, which needs its own) that are raycast targets,
// contain the point and are not let through by a canvas group; the one drawn last is first.
#include <vector>

#include "engine/loop/behaviour.h"
#include "engine/ui/event_data.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;

class BaseRaycaster : public Behaviour {
 public:
  virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) const = 0;
  virtual Camera* eventCamera() const { return nullptr; }

  // The enabled raycasters.
  static std::vector<BaseRaycaster*> All();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  BaseRaycaster() = default;
};

class GraphicRaycaster final : public BaseRaycaster {
 public:
  // Graphics turned away from the camera are not hit.
  bool ignoreReversedGraphics = true;

  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) const override;
  Camera* eventCamera() const override;
  Canvas* canvas() const;
  // The canvas's graphics in drawing order.
  std::vector<Graphic*> GraphicsInOrder() const;

  void Transfer(Fields& fields) override;
};

}  // namespace engine
