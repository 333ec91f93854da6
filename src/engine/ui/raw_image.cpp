/*
 * Covers the element's rectangle with one quad and marks the mesh dirty when the texture or UV
 * rectangle is set or read back.
 */
#include "engine/ui/raw_image.h"

#include <cmath>

#include "engine/object/fields.h"
#include "engine/object/rect_transform.h"

namespace engine {

void RawImage::SetTexture(Texture2D* texture) {
  texture_ = texture;
  SetVerticesDirty();
}

void RawImage::SetUVRect(Rect uv) {
  uvRect_ = uv;
  SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture_ || !rt) return;
  // Equal anchors make the size delta the whole size: a 256-pixel width with a UV width of 0.5
  // gives 128.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({std::round(texture_->width() * uvRect_.width), std::round(texture_->height() * uvRect_.height)});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  if (RectTransform* rt = rectTransform()) AddQuad(vh, rt->rect(), uvRect_);
}

void RawImage::Transfer(Fields& f) {
  MaskableGraphic::Transfer(f);
  f.Field("texture", texture_);
  f.Field("uvRect", uvRect_);
  if (f.reading()) SetVerticesDirty();
}

}  // namespace engine
