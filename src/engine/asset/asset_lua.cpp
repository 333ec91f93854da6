// engine.TextAsset, engine.Texture2D and engine.Sprite as scripts see them.
#include "engine/asset/sprite.h"
#include "engine/asset/text_asset.h"
#include "engine/asset/texture2d.h"
#include "engine/doc/instantiate.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

// Each read of text or bytes builds a new copy, so a script that loops over the data should read
// it once into a local.
const Registration<TextAsset, Object> textAsset("engine.TextAsset", [](ClassBuilder<TextAsset>& cls) {
  cls.Property("text", [](const TextAsset& a) { return std::string(a.text()); })
      .Property("bytes", [](const TextAsset& a) { return std::vector<std::uint8_t>(a.bytes().begin(), a.bytes().end()); });
});

// New takes a size and nothing else, so a script has no say in the pixel format or mipmaps.
// EncodeToJPG uses quality 75 when the script gives none.
const Registration<Texture2D, Object> texture2D("engine.Texture2D", [](ClassBuilder<Texture2D>& cls) {
  cls.Static("New", [](int width, int height) { return Texture2D::Create(width, height); })
      .Property("width", &Texture2D::width)
      .Property("height", &Texture2D::height)
      .Property("mipmapCount", &Texture2D::mipmapCount)
      .Method("GetPixel", &Texture2D::GetPixel)
      .Method("SetPixel", &Texture2D::SetPixel)
      .Method("Apply", &Texture2D::Apply)
      .Method("ReadPixels", &Texture2D::ReadPixels)
      .Method("LoadImage", [](Texture2D& t, const std::vector<std::uint8_t>& bytes) { return t.LoadImage(bytes); })
      .Method("EncodeToPNG", &Texture2D::EncodeToPNG)
      .Method("EncodeToJPG", [](const Texture2D& t, std::optional<int> quality) { return t.EncodeToJPG(quality.value_or(75)); });
});

// No members are added, so the type offers scripts only what comes with its Object base; they can
// still hold a template and pass it on.
const Registration<ObjectTemplate, Object> objectTemplate("engine.ObjectTemplate");

// Getters only, and no New: scripts get sprites that were made elsewhere and cannot change them
// through these properties.
const Registration<Sprite, Object> sprite("engine.Sprite", [](ClassBuilder<Sprite>& cls) {
  cls.Property("texture", &Sprite::texture)
      .Property("rect", &Sprite::rect)
      .Property("pivot", &Sprite::pivot)
      .Property("pixelsPerUnit", &Sprite::pixelsPerUnit);
});

}  // namespace
}  // namespace engine::lua
