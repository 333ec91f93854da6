// engine.TextAsset, engine.Texture2D and engine.Sprite as scripts see them.
#include "engine/asset/sprite.h"
#include "engine/asset/text_asset.h"
#include "engine/asset/texture2d.h"
#include "engine/doc/instantiate.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

const Registration<TextAsset, Object> textAsset("engine.TextAsset", [](ClassBuilder<TextAsset>& cls) {
  cls.Property("text", [](const TextAsset& a) { return std::string(a.text()); })
      .Property("bytes", [](const TextAsset& a) { return std::vector<std::uint8_t>(a.bytes().begin(), a.bytes().end()); });
});

const Registration<Texture2D, Object> texture2D("engine.Texture2D", [](ClassBuilder<Texture2D>& cls) {
  cls.Property("width", &Texture2D::width)
      .Property("height", &Texture2D::height);
});

const Registration<ObjectTemplate, Object> objectTemplate("engine.ObjectTemplate");

const Registration<Sprite, Object> sprite("engine.Sprite", [](ClassBuilder<Sprite>& cls) {
  cls.Property("texture", &Sprite::texture)
      .Property("rect", &Sprite::rect)
      .Property("pivot", &Sprite::pivot)
      .Property("pixelsPerUnit", &Sprite::pixelsPerUnit);
});

}  // namespace
}  // namespace engine::lua
