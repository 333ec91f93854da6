// ButtonSoundEmitter as scripts see it: the cue it plays (its saved field), what it found, the
// listener ids of its two handlers, and the handlers themselves.
#include "audio/button_sound_emitter.h"
#include "engine/lua/bind.h"

namespace {

const engine::lua::Registration<ButtonSoundEmitter, engine::Behaviour> buttonSoundEmitter(
    "ButtonSoundEmitter", [](engine::lua::ClassBuilder<ButtonSoundEmitter>& cls) {
      cls.Property("button", [](const ButtonSoundEmitter& e) { return e.button.get(); })
          .Property("toggle", [](const ButtonSoundEmitter& e) { return e.toggle.get(); })
          .Property("action", [](const ButtonSoundEmitter& e) { return e.action; })
          .Property("toggleAction", [](const ButtonSoundEmitter& e) { return e.toggleAction; })
          .Method("Play", &ButtonSoundEmitter::Play)
          .Method("PlayToggle", &ButtonSoundEmitter::PlayToggle);
    });

}  // namespace
