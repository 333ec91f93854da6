// The asset types the engine reads by itself: texts and pictures.
#include "engine/asset/asset_types.h"
#include "engine/asset/image_decode.h"
#include "engine/asset/sprite.h"
#include "engine/asset/text_asset.h"
#include "engine/asset/texture2d.h"

namespace engine {
namespace {

AssetDecoder TextDecoder() {
  AssetDecoder d;
  d.decode = [](std::vector<std::uint8_t> bytes, std::string&) -> std::any { return bytes; };
  d.create = [](AssetMaker& maker, std::any& decoded, std::string&) -> Asset* {
    return maker.store().Create<TextAsset>(maker.name(),
                                           std::any_cast<std::vector<std::uint8_t>>(std::move(decoded)));
  };
  return d;
}

// A picture payload is the PNG or JPEG file itself; the worker unpacks the pixels.
std::any DecodePicture(std::vector<std::uint8_t> bytes, std::string& error) {
  std::optional<DecodedImage> image = DecodeImage(bytes, error);
  return image ? std::any(std::move(*image)) : std::any();
}

AssetDecoder TextureDecoder() {
  AssetDecoder d;
  d.decode = DecodePicture;
  d.create = [](AssetMaker& maker, std::any& decoded, std::string&) -> Asset* {
    auto* texture = maker.store().Create<Texture2D>(0, 0, TextureFormat::RGBA32, false);
    texture->SetName(maker.name());
    texture->LoadDecodedImage(std::any_cast<const DecodedImage&>(decoded));
    return texture;
  };
  return d;
}

// A picture read as a sprite: the whole picture, pivot in its centre, 100 pixels per unit,
// over the texture of the same asset (read along with it, owned by the bundle too).
AssetDecoder SpriteDecoder() {
  AssetDecoder d;
  d.decode = DecodePicture;
  d.create = [](AssetMaker& maker, std::any& decoded, std::string& error) -> Asset* {
    auto* texture = maker.As<Texture2D>(decoded);
    if (!texture) {
      error = "its picture made no texture";
      return nullptr;
    }
    Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    Sprite* sprite = Sprite::Create(texture, whole, Vector2(0.5f, 0.5f), 100);
    if (!sprite) return nullptr;
    sprite->SetName(maker.name());
    return maker.store().Adopt(RuntimeAssets().Release(sprite));
  };
  return d;
}

const AssetTypeRegistration<TextAsset> text(TextAsset::kTypeTag, TextDecoder());
// The picture's own class first: a picture read with no class asked for is a texture.
const AssetTypeRegistration<Texture2D> texture("Texture2D", TextureDecoder());
const AssetTypeRegistration<Sprite> sprite("Texture2D", SpriteDecoder());

}  // namespace
}  // namespace engine
