#pragma once
// A UI element that draws a sprite tinted by its colour. How it is drawn (simple, sliced, tiled
// or filled, and how much of it when filled) is kept for the renderer.
#include "engine/asset/sprite.h"
#include "engine/object/ref.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  Sprite* sprite() const { return sprite_.get(); }
  void SetSprite(Sprite* sprite) { sprite_ = sprite; }

  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  // The visible fraction when filled, 0 to 1.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  // Makes the rectangle as large as the sprite's rect in pixels. Its anchors close on
  // `anchorMin` so that the size no longer follows the parent. Without a sprite nothing changes.
  void SetNativeSize();

  void Transfer(Fields& fields) override;

 private:
  Ref<Sprite> sprite_;
  float fillAmount_ = 1;
};

}  // namespace engine
