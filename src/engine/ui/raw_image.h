#pragma once
// A UI element that draws a texture (a picture from the network, a capture) over its rectangle,
// showing the part of it `uvRect` names in texture coordinates.
#include "engine/asset/texture2d.h"
#include "engine/math/rect.h"
#include "engine/object/ref.h"
#include "engine/ui/graphic.h"

namespace engine {

class RawImage final : public MaskableGraphic {
 public:
  Texture2D* texture() const { return texture_.get(); }
  void SetTexture(Texture2D* texture);
  Rect uvRect() const { return uvRect_; }
  void SetUVRect(Rect uv);
  // Makes the rectangle as large as the part of the texture shown, in pixels.
  void SetNativeSize();

  Texture2D* mainTexture() const override { return texture_.get(); }
  void Transfer(Fields& fields) override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  Ref<Texture2D> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
