/*
 * Moves the content rectangle by drag, inertia and edge correction, measuring it in the viewport's
 * space. Drag events place the content directly, while LateUpdate derives the velocity from that
 * movement and, once the drag ends, spends it. Both paths take their edge correction from
 * CalculateOffset and write through SetContentPosition, which holds disabled axes still.
 * LateUpdate also compares the position with the last frame's, so listeners hear of a change from
 * any source once per frame.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/time.h"
#include "engine/object/fields.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {
namespace {

// Axis 0 is x and 1 is y, which lets the loops below treat both alike; this overload returns a
// reference so they can also write.
float& At(Vector2& v, int axis) { return axis ? v.y : v.x; }
float At(const Vector2& v, int axis) { return axis ? v.y : v.x; }

// Past the edge a drag moves the content less and less.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  float sign = overStretching < 0 ? -1.0f : 1.0f;
  // The result grows with the overstretch but stays below viewSize: 100 past the edge of a
  // 200-unit view gives (1 - 1 / 1.275) * 200, about 43.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

}  // namespace

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewport_.get()) return v;
  // Null when the object's own transform is not a RectTransform, so callers check the result.
  return dynamic_cast<RectTransform*>(transform());
}

Rect ScrollRect::ContentBounds() const {
  RectTransform* view = viewport();
  RectTransform* c = content_.get();
  if (!view || !c) return {};
  auto corners = c->GetWorldCorners();
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (Vector3 w : corners) {
    Vector3 p = view->InverseTransformPoint(w);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  Rect viewRect = view->rect();
  Vector2 size = hi - lo, pivot = c->pivot();
  // A content smaller than the view grows to it about its pivot, so it stays where it is placed.
  for (int axis = 0; axis < 2; ++axis) {
    // A 100-unit content in a 300-unit view has an excess of 200; a pivot of 0.5 adds 100 at each
    // end, a pivot of 1 adds all of it at the low end.
    float excess = At(viewRect.size(), axis) - At(size, axis);
    if (excess > 0) {
      At(lo, axis) -= excess * At(pivot, axis);
      At(hi, axis) += excess * (1 - At(pivot, axis));
    }
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

float ScrollRect::NormalizedPosition(int axis) const {
  RectTransform* view = viewport();
  if (!view || !content_) return 0;
  Rect b = ContentBounds(), v = view->rect();
  float hidden = At(b.size(), axis) - At(v.size(), axis);
  float viewMin = At(v.position(), axis), contentMin = At(b.position(), axis);
  // With nothing hidden there is no range to divide by, so the answer is one of the two ends.
  if (hidden <= 0) return viewMin > contentMin ? 1.0f : 0.0f;
  // A 500-unit content in a 200-unit view hides 300; with 150 of it below the view's low edge the
  // position is 0.5.
  return (viewMin - contentMin) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetNormalizedPosition(p.x, 0);
  SetNormalizedPosition(p.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* view = viewport();
  RectTransform* c = content_.get();
  if (!view || !c) return;
  Rect b = ContentBounds(), v = view->rect();
  float hidden = At(b.size(), axis) - At(v.size(), axis);
  // The inverse of NormalizedPosition: at 0 the low edges meet, and at 1 the content starts
  // `hidden` units before the view, so the high edges meet.
  float targetMin = At(v.position(), axis) - value * hidden;
  Vector2 position = c->anchoredPosition();
  At(position, axis) += targetMin - At(b.position(), axis);
  c->SetAnchoredPosition(position);
  // Leftover velocity would otherwise carry the content away from the position just set.
  velocity_ = {};
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  RectTransform* view = viewport();
  if (movementType == MovementType::Unrestricted || !view || !content_) return offset;
  Rect b = ContentBounds(), v = view->rect();
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis ? vertical : horizontal)) continue;
    // The result is the correction to add, not the overshoot: a content at 30..530 over a view at
    // 0..200 gives -30. ContentBounds is never smaller than the view, so one correction per axis
    // is enough.
    float lo = At(b.position(), axis) + At(delta, axis), hi = lo + At(b.size(), axis);
    float viewLo = At(v.position(), axis), viewHi = viewLo + At(v.size(), axis);
    if (lo > viewLo) {
      At(offset, axis) = viewLo - lo;
    } else if (hi < viewHi) {
      At(offset, axis) = viewHi - hi;
    }
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
  RectTransform* c = content_.get();
  if (!c) return;
  Vector2 now = c->anchoredPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  c->SetAnchoredPosition(position);
}

std::optional<Vector2> ScrollRect::PointerInViewport(const PointerEventData& data) const {
  // Uses the camera of the raycast that took the press, so the whole drag is measured through the
  // same one.
  const Camera* cam = data.pointerPressRaycast.module ? data.pointerPressRaycast.module->eventCamera() : nullptr;
  return RectTransformUtility::ScreenPointToLocalPointInRectangle(viewport(), data.position, cam);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content_) return;
  auto local = PointerInViewport(data);
  if (!local) return;
  // OnDrag works from these two starting points rather than from the last event, so skipped events
  // add no drift.
  pointerStart_ = *local;
  contentStart_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || data.button != PointerEventData::InputButton::Left || !content_) return;
  auto local = PointerInViewport(data);
  if (!local) return;
  Vector2 position = contentStart_ + (*local - pointerStart_);
  Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  // Puts the content fully back inside first; the elastic case then gives part of the overshoot
  // back. An offset of -30 in a 200-unit view leaves it about 15 past the edge.
  position += offset;
  if (movementType == MovementType::Elastic) {
    Rect v = viewport()->rect();
    for (int axis = 0; axis < 2; ++axis)
      if (At(offset, axis) != 0) At(position, axis) -= RubberDelta(At(offset, axis), At(v.size(), axis));
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (data.button == PointerEventData::InputButton::Left) dragging_ = false;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.get();
  if (!c) return;
  // Unscaled time keeps scrolling independent of the game's time scale.
  float dt = static_cast<float>(Time::unscaledDeltaTime());
  Vector2 position = c->anchoredPosition();
  if (!dragging_ && dt > 0) {
    Vector2 offset = CalculateOffset({});
    for (int axis = 0; axis < 2; ++axis) {
      float& v = At(velocity_, axis);
      if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
        // Closes on the edge by the same share every `elasticity` seconds.
        float keep = elasticity > 0 ? std::exp(-dt / elasticity * 3) : 0;
        // With elasticity 0.1 and a 0.02 s frame, keep is exp(-0.6), about 0.55, so an offset of
        // 30 shrinks to about 16.5. The exponential never quite arrives, hence the snap below
        // 0.01.
        float target = At(position, axis) + At(offset, axis);
        At(position, axis) = target - At(offset, axis) * keep;
        if (std::fabs(At(offset, axis)) * keep < 0.01f) At(position, axis) = target;
        v = 0;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of frame length: 1000 units per
        // second at 0.135 becomes 135 after one second, however many frames that takes.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        At(position, axis) += v * dt;
      } else {
        v = 0;
      }
    }
    // The content has not moved yet, so the pending step is passed as the delta and corrected
    // before it is applied.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentPosition(position);
  } else if (dragging_ && inertia && dt > 0 && hasPrevious_) {
    // Blends in the speed since the last frame, by 20% for a 0.02 s frame, so one jerky frame does
    // not decide the throw.
    Vector2 now = (position - previousPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, now, std::min(1.0f, dt * 10));
  }
  // Read again because SetContentPosition may have kept an axis in place. The first frame only
  // records, having nothing to compare with.
  Vector2 after = c->anchoredPosition();
  if (hasPrevious_ && !(after == previousPosition_)) onValueChanged_.Invoke(normalizedPosition());
  previousPosition_ = after;
  hasPrevious_ = true;
}

void ScrollRect::Transfer(Fields& f) {
  f.Field("content", content_);
  f.Field("viewport", viewport_);
  f.Field("horizontal", horizontal);
  f.Field("vertical", vertical);
  f.Field("movementType", movementType);
  f.Field("elasticity", elasticity);
  f.Field("inertia", inertia);
  f.Field("decelerationRate", decelerationRate);
}

}  // namespace engine
