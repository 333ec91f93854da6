#pragma once
// A rectangle of a texture drawn as one picture, placed about its pivot. The sprite keeps a
// handle to its texture, not the texture itself: whoever owns the texture decides its life, and a
// sprite over a destroyed texture has no texture.
//
//   engine::Sprite* s = engine::Sprite::Create(tex, {0, 0, w, h}, {0, 0});  // pivot lower-left
#include "engine/asset/asset.h"
#include "engine/asset/texture2d.h"
#include "engine/math/bounds.h"
#include "engine/math/rect.h"
#include "engine/object/ref.h"

namespace engine {

class Sprite final : public Asset {
 public:
  // A sprite over `rect` (texture pixels, lower-left origin) of `texture`, owned by the runtime
  // store. `pivot` is normalised within the rect, (0, 0) the lower-left corner. Null, with a
  // logged error, when the texture is absent, the rect does not lie inside it or
  // `pixelsPerUnit` is not positive.
  static Sprite* Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit = 100);

  Texture2D* texture() const { return texture_.get(); }
  Rect rect() const { return rect_; }
  // In pixels from the rect's lower-left corner, as engines report it.
  Vector2 pivot() const { return Vector2::Scale(rect_.size(), pivot_); }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // The picture's extent in world units, relative to the pivot.
  Bounds bounds() const;

 private:
  Sprite(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit);

  Ref<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_;
};

}  // namespace engine
