/*
 * Computes a rectangle and a local position from the stored anchors, pivot and offsets. Nothing is
 * cached: each read climbs through ParentRect to the topmost rect transform, so a change in a
 * parent shows at the next read. The setters solve the same equations backwards for
 * anchoredPosition or sizeDelta, so both directions must change together.
 */
#include "engine/object/rect_transform.h"

#include "engine/object/fields.h"

namespace engine {

Rect RectTransform::ParentRect() const {
  // A missing or plain parent gives a default Rect, which anchors then measure against.
  if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
  return {};
}

Vector2 RectTransform::AnchorReference() const {
  Rect pr = ParentRect();
  // The pivot picks a point between the anchors. In a 200 wide parent with pivot 0.5 (x from
  // -100), anchors 0 and 1 give -100 + 200 * 0.5 = 0.
  Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
  return pr.position() + Vector2::Scale(pr.size(), anchor);
}

Vector3 RectTransform::localPosition() const {
  Vector2 p = AnchorReference() + anchoredPosition_;
  return {p.x, p.y, z_};
}

void RectTransform::SetLocalPosition(Vector3 p) {
  anchoredPosition_ = Vector2{p.x, p.y} - AnchorReference();
  z_ = p.z;
}

Rect RectTransform::rect() const {
  // Anchors 0 to 1 in a 200 wide parent with a size delta of -20 give a width of 180; pivot 0.5
  // then puts x at -90.
  Vector2 size = Vector2::Scale(ParentRect().size(), anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  float parentSize = i == 0 ? ParentRect().width : ParentRect().height;
  // Inverse of rect(): a size of 50 with span 1 in a 200 wide parent stores 50 - 200 = -150.
  float span = i == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y;
  (i == 0 ? sizeDelta_.x : sizeDelta_.y) = size - parentSize * span;
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  Matrix4x4 m = localToWorldMatrix();
  for (auto& c : corners) c = m.MultiplyPoint(c);
  return corners;
}

void RectTransform::Transfer(Fields& f) {
  f.Field("anchorMin", anchorMin_);
  f.Field("anchorMax", anchorMax_);
  f.Field("pivot", pivot_);
  f.Field("anchoredPosition", anchoredPosition_);
  f.Field("sizeDelta", sizeDelta_);
  f.Field("z", z_);
  TransferRotationAndScale(f);
}

}  // namespace engine
