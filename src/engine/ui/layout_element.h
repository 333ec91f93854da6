#pragma once
// What an element on an object reports to the layout: its minimum and preferred sizes. Text
// reports the size its text takes; an image its sprite's.
#include "engine/object/rect_transform.h"

namespace engine {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float minWidth() const { return 0; }
  virtual float minHeight() const { return 0; }
  virtual float preferredWidth() const = 0;
  virtual float preferredHeight() const = 0;
};

class LayoutUtility {
 public:
  // The largest over the enabled layout elements on the object; 0 when it has none.
  static float GetMinSize(const RectTransform* rect, RectTransform::Axis axis);
  static float GetPreferredSize(const RectTransform* rect, RectTransform::Axis axis);
};

}  // namespace engine
