#pragma once
// A UI element that draws a sprite tinted by its colour: the whole sprite over the rectangle
// (simple), or the part a fill leaves visible (filled; see image_fill.h). Sprites carry no
// borders, so sliced and tiled images draw as simple ones.
#include "engine/asset/sprite.h"
#include "engine/object/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"

namespace engine {

class Image : public MaskableGraphic, public ILayoutElement {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  Sprite* sprite() const { return sprite_.get(); }
  void SetSprite(Sprite* sprite) { sprite_ = sprite; }

  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  // The visible fraction when filled, 0 to 1.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  // Makes the rectangle as large as the sprite's rect in pixels. Its anchors close on
  // `anchorMin` so that the size no longer follows the parent. Without a sprite nothing changes.
  void SetNativeSize();

  Texture2D* mainTexture() const override;
  // The sprite's size in pixels; 0 without one.
  float preferredWidth() const override { return sprite_ ? sprite_->rect().width : 0; }
  float preferredHeight() const override { return sprite_ ? sprite_->rect().height : 0; }
  void Transfer(Fields& fields) override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;
  bool MeshOutOfDate() const override;

 private:
  // What the mesh was built from, besides the colour and the rectangle.
  struct Drawn {
    const Sprite* sprite;
    Type type;
    FillMethod fillMethod;
    int fillOrigin;
    bool fillClockwise;
    float fillAmount;
    bool operator==(const Drawn&) const = default;
  };
  Drawn drawing() const { return {sprite_.get(), type, fillMethod, fillOrigin, fillClockwise, fillAmount_}; }

  Ref<Sprite> sprite_;
  float fillAmount_ = 1;
  Drawn drawn_{};
};

}  // namespace engine
