#pragma once
// A view that scrolls its content by drag. The content is a child rectangle of the viewport (the
// scroll rect's own rectangle when none is set); dragging moves it with the pointer, and after
// the drag it keeps moving with inertia and comes back inside the viewport (elastic) or is held
// inside at every step (clamped). Normalized positions run from 0 (left, bottom) to 1 (right, top).
#include <optional>

#include "engine/loop/behaviour.h"
#include "engine/math/rect.h"
#include "engine/object/rect_transform.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  // Seconds the content takes, roughly, to come back inside when elastic.
  float elasticity = 0.1f;
  bool inertia = true;
  // The velocity left after one second.
  float decelerationRate = 0.135f;

  RectTransform* content() const { return content_.get(); }
  void SetContent(RectTransform* content) { content_ = content; }
  RectTransform* viewport() const;
  void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
  ScrollRectEvent& onValueChanged() { return onValueChanged_; }
  void SetOnValueChanged(const ScrollRectEvent& event) { onValueChanged_ = event; }
  bool dragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& data) override { velocity_ = {}; }
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void LateUpdate() override;
  void Transfer(Fields& fields) override;

 private:
  // In the viewport's space; a content smaller than the viewport counts as the viewport's size.
  Rect ContentBounds() const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);
  // How far the content at `delta` from where it is lies outside the viewport, per axis.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 position);
  std::optional<Vector2> PointerInViewport(const PointerEventData& data) const;

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 previousPosition_;
  bool hasPrevious_ = false;
  ScrollRectEvent onValueChanged_;
};

}  // namespace engine
