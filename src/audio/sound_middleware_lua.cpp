// SoundMiddleware as scripts see it: its settings (saved fields), the live one and the
// registration of a cue sheet by name.
#include "audio/sound_middleware.h"
#include "engine/lua/bind.h"

namespace {

const engine::lua::Registration<SoundMiddleware, engine::Behaviour> soundMiddleware(
    "SoundMiddleware", [](engine::lua::ClassBuilder<SoundMiddleware>& cls) {
      cls.StaticProperty("Instance", [] { return SoundMiddleware::Instance(); }).Static("AddCueSheet", &SoundMiddleware::AddCueSheet);
    });

}  // namespace
