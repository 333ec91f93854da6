#pragma once
// A transform laid out inside its parent's rectangle by anchors, pivot, anchored position and
// size delta. Its local x and y follow from those, so a parent's resize moves it as anchored.
#include <array>

#include "engine/math/rect.h"
#include "engine/object/transform.h"

namespace engine {

class RectTransform final : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vector3 localPosition() const override;
  void SetLocalPosition(Vector3 p) override;

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v) { KeepPosition([&] { anchorMin_ = v; }); }
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v) { KeepPosition([&] { anchorMax_ = v; }); }
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v) { pivot_ = v; }
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
  Vector2 offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
  Vector2 offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
  }
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // In local space, relative to the pivot.
  Rect rect() const;
  // Bottom-left, top-left, top-right, bottom-right, in world space.
  std::array<Vector3, 4> GetWorldCorners() const;
  std::array<Vector3, 4> GetLocalCorners() const;

  void Transfer(Fields& fields) override;

 private:
  Rect ParentRect() const;
  Vector2 AnchorReference() const;
  // Changes anchors without moving the rectangle's reference point in the parent.
  template <class F>
  void KeepPosition(F change) {
    Vector3 p = localPosition();
    change();
    SetLocalPosition(p);
  }

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100, 100};
  float z_ = 0;
};

}  // namespace engine
