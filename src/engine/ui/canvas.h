#pragma once
// The root of a UI tree: the graphics below it (down to a nested canvas) draw and take pointer
// events through it. A root screen-space canvas covers the screen: its rectangle is the screen
// size divided by `scaleFactor` and its scale is that factor, so one canvas unit is
// `scaleFactor` pixels.
//
// Canvases draw in `renderOrder`: root canvases (and nested ones that override sorting) by
// `sortingOrder`, then in the order they were enabled; a later one draws over an earlier one.
#include <optional>
#include <vector>

#include "engine/loop/behaviour.h"
#include "engine/math/vector.h"
#include "engine/object/ref.h"
#include "engine/render/camera.h"

namespace engine {

class RectTransform;

class Canvas final : public Behaviour {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // A screen-space camera canvas stands `planeDistance` in front of this camera.
  Camera* worldCamera() const { return worldCamera_.get(); }
  void SetWorldCamera(Camera* camera) { worldCamera_ = camera; }
  float planeDistance = 100;
  bool overrideSorting = false;

  // A nested canvas that does not override sorting sorts with its parent canvas.
  int sortingOrder() const;
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  float scaleFactor() const { return scaleFactor_; }
  // Kept above zero; a root world-space canvas ignores it.
  void SetScaleFactor(float factor);

  bool isRootCanvas() const { return parentCanvas() == nullptr; }
  Canvas* rootCanvas() const;
  // The nearest enabled canvas above this one, or null.
  Canvas* parentCanvas() const;
  // Position in the drawing order of the enabled canvases; -1 while disabled.
  int renderOrder() const;
  // The camera pointer positions are seen through: null for an overlay canvas, whose world
  // units are screen pixels.
  Camera* eventCamera() const;

  // A screen point (pixels) as a point of this canvas's rectangle, in its local space; empty
  // when the point's ray runs parallel to the canvas.
  std::optional<Vector2> ScreenToCanvasPoint(Vector2 screen) const;

  // Places a root screen-space canvas over the screen at its scale (its scaler first).
  void UpdateScreenRect();

  // The enabled canvases in drawing order.
  static std::vector<Canvas*> AllInRenderOrder();

  void OnEnable() override;
  void OnDisable() override;
  void Transfer(Fields& fields) override;

 private:
  RectTransform* rect() const;

  Ref<Camera> worldCamera_;
  int sortingOrder_ = 0;
  float scaleFactor_ = 1;
  unsigned enableSerial_ = 0;
};

}  // namespace engine
