// engine.Graphic and engine.Image as scripts see them.
#include "engine/asset/sprite.h"
#include "engine/lua/bind.h"
#include "engine/object/rect_transform.h"
#include "engine/ui/image.h"

namespace engine::lua {
namespace {

const Registration<Graphic, Behaviour> graphic("engine.Graphic", [](ClassBuilder<Graphic>& cls) {
  cls.Property("color", &Graphic::color, &Graphic::SetColor)
      .Property("rectTransform", &Graphic::rectTransform);
});

const Registration<Image, Graphic> image("engine.Image", [](ClassBuilder<Image>& cls) {
  cls.Property("sprite", &Image::sprite, [](Image& image, Sprite* sprite) { image.SetSprite(sprite); })
      .Method("SetNativeSize", &Image::SetNativeSize);
});

}  // namespace
}  // namespace engine::lua
