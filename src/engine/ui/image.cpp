/*
 * Turns a sprite and its fill settings into the mesh of a UI image. `OnPopulateMesh` records those
 * settings in `drawn_` and then emits a quad, a cut quad or a triangle fan; `MeshOutOfDate`
 * compares the record with the current settings. That comparison is why the setters and public
 * fields here need not mark the mesh dirty.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/fields.h"
#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"
#include "engine/ui/image_fill.h"

namespace engine {

void Image::SetFillAmount(float amount) {
  // NaN reads as empty rather than slipping past the clamp.
  fillAmount_ = amount >= 0 ? std::min(amount, 1.0f) : 0.0f;
}

void Image::SetNativeSize() {
  Sprite* s = sprite();
  if (!s) return;
  RectTransform* rt = rectTransform();
  if (!rt) {
    Debug::LogWarning(fmt::format("Image.SetNativeSize: '{}' has no RectTransform", gameObject()->name()));
    return;
  }
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(s->rect().size());
}

Texture2D* Image::mainTexture() const { return sprite_ ? sprite_->texture() : nullptr; }

bool Image::MeshOutOfDate() const { return drawing() != drawn_; }

void Image::OnPopulateMesh(VertexHelper& vh) {
  // Recorded before the early returns, so an image that ends up with no vertices still counts as
  // built.
  drawn_ = drawing();
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  // The sprite's part of its texture, in texture coordinates.
  Rect uv{0, 0, 1, 1};
  if (Texture2D* tex = mainTexture(); tex && tex->width() > 0 && tex->height() > 0) {
    Rect px = sprite_->rect();
    // A sprite at x 16, 32 wide, in a texture 64 wide gets u 0.25 and width 0.5.
    uv = {px.x / tex->width(), px.y / tex->height(), px.width / tex->width(), px.height / tex->height()};
  }
  auto uvAt = [&](Vector2 p) {
    float u = r.width != 0 ? (p.x - r.x) / r.width : 0, v = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return Vector2{uv.x + u * uv.width, uv.y + v * uv.height};
  };
  if (type != Type::Filled) {
    AddQuad(vh, r, uv);
    return;
  }
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    if (fillAmount_ <= 0) return;
    // With x 0, width 200, origin 1 and amount 0.25, the part runs from 150 to 200 and u covers
    // the last quarter, so the sprite is cut, not squeezed.
    Rect part = LinearFillRect(r, fillMethod == FillMethod::Horizontal, fillOrigin, fillAmount_);
    Vector2 a = uvAt(part.position()), b = uvAt({part.xMax(), part.yMax()});
    AddQuad(vh, part, {a.x, a.y, b.x - a.x, b.y - a.y});
    return;
  }
  int sweep = fillMethod == FillMethod::Radial90 ? 90 : fillMethod == FillMethod::Radial180 ? 180 : 360;
  std::vector<Vector2> fan = RadialFillFan(r, sweep, fillOrigin, fillClockwise, fillAmount_);
  for (Vector2 p : fan) vh.AddVert({p.x, p.y, 0}, color(), uvAt(p));
  // Indices count from the first vertex in `vh`, so the fan must go in first. Four points give
  // (0,1,2) and (0,2,3); an empty fan gives no triangle.
  for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) vh.AddTriangle(0, i, i + 1);
}

// Saved types and fill methods outside these read as wrong values.
template <>
struct EnumRange<Image::Type> {
  static constexpr Image::Type first = Image::Type::Simple, last = Image::Type::Filled;
};
template <>
struct EnumRange<Image::FillMethod> {
  static constexpr Image::FillMethod first = Image::FillMethod::Horizontal, last = Image::FillMethod::Radial360;
};

void Image::Transfer(Fields& f) {
  MaskableGraphic::Transfer(f);
  f.Field("sprite", sprite_);
  f.Field("type", type);
  f.Field("fillMethod", fillMethod);
  f.Field("fillOrigin", fillOrigin);
  f.Field("fillClockwise", fillClockwise);
  f.Field("fillAmount", fillAmount_);
  // The field is read straight into the member, so a saved 1.5 is brought back to 1 here.
  if (f.reading()) SetFillAmount(fillAmount_);
}

}  // namespace engine
