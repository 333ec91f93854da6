#include "engine/ui/graphic.h"

#include "engine/object/fields.h"
#include "engine/object/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Graphic::Transfer(Fields& f) { f.Field("color", color_); }

}  // namespace engine
