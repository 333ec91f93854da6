#include "engine/ui/image.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/object/fields.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"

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
  Graphic::Transfer(f);
  f.Field("sprite", sprite_);
  f.Field("type", type);
  f.Field("fillMethod", fillMethod);
  f.Field("fillOrigin", fillOrigin);
  f.Field("fillAmount", fillAmount_);
  if (f.reading()) SetFillAmount(fillAmount_);
}

}  // namespace engine
