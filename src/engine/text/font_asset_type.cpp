// Fonts packed into bundles: the payload is the font file's bytes.
#include "engine/asset/asset_types.h"
#include "engine/text/font.h"

namespace engine {
namespace {

AssetDecoder FontDecoder() {
  AssetDecoder d;
  d.decode = [](std::vector<std::uint8_t> bytes, std::string& error) -> std::any {
    // A payload of 11 bytes is refused here and one of 12 passes; whether the bytes really form a
    // font only shows in create.
    if (bytes.size() < 12) {
      error = "the payload is too short for a font";
      return {};
    }
    return bytes;
  };
  d.create = [](AssetMaker& maker, std::any& decoded, std::string& error) -> Asset* {
    // decode must have stored exactly this vector type, or any_cast throws. Casting from the moved
    // std::any takes the bytes out without copying them.
    auto bytes = std::any_cast<std::vector<std::uint8_t>>(std::move(decoded));
    Font* font = Font::CreateFromBytes(maker.name(), std::move(bytes), maker.store());
    if (!font) error = "the bytes are not a font";
    return font;
  };
  return d;
}

const AssetTypeRegistration<Font> font(Font::kTypeTag, FontDecoder());

}  // namespace
}  // namespace engine
