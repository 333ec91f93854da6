/*
 * Keeps a value within a range and mirrors it in the anchors of a fill and a handle rectangle.
 * Value changes from setters and the pointer go through Set, which limits the value, updates the
 * visuals and then tells listeners. Pointer positions become a 0 to 1 fraction along the direction
 * first, and reading fields runs Set without notifying.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/object/fields.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {
namespace {

bool Vertical(Slider::Direction d) { return d == Slider::Direction::BottomToTop || d == Slider::Direction::TopToBottom; }
bool Reversed(Slider::Direction d) { return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom; }

}  // namespace

void Slider::SetMinValue(float v) {
  minValue_ = v;
  // Applies the new limit to the current value: 5 with a new minimum of 8 becomes 8, and listeners
  // hear of it.
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // An empty range gives 0 instead of dividing by zero. A reversed one still works: 2.5 between a
  // minimum of 10 and a maximum of 0 gives 0.75.
  return maxValue_ == minValue_ ? 0 : std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) { SetValue(std::lerp(minValue_, maxValue_, std::clamp(v, 0.0f, 1.0f))); }

void Slider::SetFillRect(RectTransform* r) {
  fillRect_ = r;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  handleRect_ = r;
  UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  // NaN would pass through clamp, and it never equals itself, so it is replaced by the low end.
  float next = std::isnan(v) ? lo : std::clamp(v, lo, hi);
  if (wholeNumbers_) next = std::round(next);
  bool changed = next != value_;
  value_ = next;
  // Runs even when the value is unchanged, since a new range moves the fill and handle too.
  // Listeners come last and so see the finished state.
  UpdateVisuals();
  if (changed && notify) onValueChanged_.Invoke(value_);
}

void Slider::UpdateVisuals() {
  int axis = Vertical(direction) ? 1 : 0;
  float n = normalizedValue();
  if (RectTransform* fill = fillRect_.get()) {
    Vector2 min{0, 0}, max{1, 1};
    // At n = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
    if (Reversed(direction)) {
      (axis ? min.y : min.x) = 1 - n;
    } else {
      (axis ? max.y : max.x) = n;
    }
    fill->SetAnchorMin(min);
    fill->SetAnchorMax(max);
    fill->SetAnchoredPosition({});  // moving anchors keeps the place: the fill follows them
  }
  if (RectTransform* handle = handleRect_.get()) {
    Vector2 min{0, 0}, max{1, 1};
    // Both anchors take the same place along the axis, while across it they keep the full 0 to 1
    // span.
    float at = Reversed(direction) ? 1 - n : n;
    (axis ? min.y : min.x) = at;
    (axis ? max.y : max.x) = at;
    handle->SetAnchorMin(min);
    handle->SetAnchorMax(max);
    handle->SetAnchoredPosition({});
  }
}

void Slider::UpdateDrag(const PointerEventData& data) {
  RectTransform* area = nullptr;
  // Anchors are fractions of the parent, so measuring in the handle's parent puts the handle under
  // the pointer; the fill's parent and the slider itself are fallbacks.
  if (handleRect_ && handleRect_->parent()) area = dynamic_cast<RectTransform*>(handleRect_->parent());
  if (!area && fillRect_ && fillRect_->parent()) area = dynamic_cast<RectTransform*>(fillRect_->parent());
  if (!area) area = dynamic_cast<RectTransform*>(transform());
  if (!area) return;
  const Camera* cam = data.pointerPressRaycast.module ? data.pointerPressRaycast.module->eventCamera() : nullptr;
  auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(area, data.position, cam);
  if (!local) return;
  Rect r = area->rect();
  int axis = Vertical(direction) ? 1 : 0;
  float size = axis ? r.height : r.width;
  if (size <= 0) return;
  // For an area from -100 to 100, a local 50 gives 150 / 200 = 0.75. Points beyond the ends are
  // clamped by SetNormalizedValue.
  float n = ((axis ? local->y : local->x) - (axis ? r.y : r.x)) / size;
  SetNormalizedValue(Reversed(direction) ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (data.button == PointerEventData::InputButton::Left && IsInteractable()) UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data) {
  if (data.button == PointerEventData::InputButton::Left && IsInteractable()) UpdateDrag(data);
}

void Slider::Transfer(Fields& f) {
  Selectable::Transfer(f);
  f.Field("direction", direction);
  f.Field("minValue", minValue_);
  f.Field("maxValue", maxValue_);
  f.Field("wholeNumbers", wholeNumbers_);
  f.Field("value", value_);
  f.Field("fillRect", fillRect_);
  f.Field("handleRect", handleRect_);
  // Brings the loaded value into its range and places the visuals without calling listeners.
  if (f.reading()) Set(value_, false);
}

}  // namespace engine
