// engine.Font as scripts see it.
#include "engine/lua/bind.h"
#include "engine/text/font.h"

namespace engine::lua {
namespace {

// HasCharacter takes the code point as an integer, so a script passes 65 to ask about the letter
// A.
const Registration<Font, Object> font("engine.Font", [](ClassBuilder<Font>& cls) {
  // The wrapper leaves out the store argument, so fonts made by scripts go to its default,
  // RuntimeAssets().
  cls.Static("CreateFromBytes",
             [](std::string name, std::vector<std::uint8_t> bytes) { return Font::CreateFromBytes(std::move(name), std::move(bytes)); })
      .Static("GetDefault", &Font::GetDefault)
      .Property("familyName", [](const Font& f) { return f.familyName(); })
      .Method("HasCharacter", [](const Font& f, std::int64_t code) { return f.HasCharacter(static_cast<char32_t>(code)); })
      .Method("AddFallback", &Font::AddFallback);
});

}  // namespace
}  // namespace engine::lua
