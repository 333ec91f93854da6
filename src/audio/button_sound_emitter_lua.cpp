// ButtonSoundEmitter as scripts see it: the cue it plays (its saved field), what it found and
// its two handlers.
#include "audio/button_sound_emitter.h"
#include "engine/lua/bind.h"

namespace {

const engine::lua::Registration<ButtonSoundEmitter, engine::Behaviour> buttonSoundEmitter(
    "ButtonSoundEmitter", [](engine::lua::ClassBuilder<ButtonSoundEmitter>& cls) {
      cls.Property("button", [](const ButtonSoundEmitter& e) { return e.button.get(); })
          .Property("toggle", [](const ButtonSoundEmitter& e) { return e.toggle.get(); })
          .Method("Play", &ButtonSoundEmitter::Play)
          .Method("PlayToggle", &ButtonSoundEmitter::PlayToggle);
    });

}  // namespace
