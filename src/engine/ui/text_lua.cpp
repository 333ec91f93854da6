// engine.Text as scripts see it. Its saved fields (text, font, fontSize, alignment, ...) are its
// properties; the generators come as copies of their last layout.
#include "engine/lua/bind.h"
#include "engine/ui/text.h"

namespace engine::lua {
namespace {

const Registration<Text, MaskableGraphic> text("engine.Text", [](ClassBuilder<Text>& cls) {
  cls.Property("font", &Text::font, [](Text& t, Font* f) { t.SetFont(f); })
      .Property("preferredWidth", &Text::preferredWidth)
      .Property("preferredHeight", &Text::preferredHeight)
      .Property("cachedTextGenerator", [](Text& t) { return t.cachedTextGenerator(); })
      .Property("cachedTextGeneratorForLayout", [](Text& t) {
        t.preferredHeight();  // lays out for the layout's questions
        return t.cachedTextGeneratorForLayout();
      })
      .Method("GetGenerationSettings", &Text::GetGenerationSettings);
});

}  // namespace
}  // namespace engine::lua
