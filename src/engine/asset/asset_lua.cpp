// engine.TextAsset, engine.Texture2D and engine.Sprite as scripts see them.
#include "engine/asset/sprite.h"
#include "engine/asset/text_asset.h"
#include "engine/asset/texture2d.h"
#include "engine/doc/instantiate.h"
#include "engine/lua/bind.h"

namespace engine::lua {

void BindAssets(ScriptHost& host) {
  ClassBuilder<TextAsset>(host, "engine.TextAsset", Base<Object>())
      .Property("text", [](const TextAsset& a) { return std::string(a.text()); })
      .Property("bytes", [](const TextAsset& a) { return std::vector<std::uint8_t>(a.bytes().begin(), a.bytes().end()); });
  ClassBuilder<Texture2D>(host, "engine.Texture2D", Base<Object>())
      .Property("width", &Texture2D::width)
      .Property("height", &Texture2D::height);
  ClassBuilder<ObjectTemplate>(host, "engine.ObjectTemplate", Base<Object>());
  ClassBuilder<Sprite>(host, "engine.Sprite", Base<Object>())
      .Property("texture", &Sprite::texture)
      .Property("rect", &Sprite::rect)
      .Property("pivot", &Sprite::pivot)
      .Property("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

}  // namespace engine::lua
