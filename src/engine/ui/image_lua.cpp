// engine.Graphic and engine.Image as scripts see them.
#include "engine/asset/sprite.h"
#include "engine/lua/bind.h"
#include "engine/object/rect_transform.h"
#include "engine/ui/image.h"

namespace engine::lua {

void BindImage(ScriptHost& host) {
  ClassBuilder<Graphic>(host, "engine.Graphic", Base<Behaviour>())
      .Property("color", &Graphic::color, &Graphic::SetColor)
      .Property("rectTransform", &Graphic::rectTransform);
  ClassBuilder<Image>(host, "engine.Image", Base<Graphic>())
      .Property("sprite", &Image::sprite, [](Image& image, Sprite* sprite) { image.SetSprite(sprite); })
      .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
      .Method("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace engine::lua
