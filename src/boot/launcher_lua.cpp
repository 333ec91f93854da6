// Launcher as scripts see it: its saved fields and the splash picture load.
#include "boot/launcher.h"
#include "engine/lua/bind.h"
#include "engine/ui/image.h"

namespace {

const engine::lua::Registration<Launcher, engine::Behaviour> launcher("Launcher", [](engine::lua::ClassBuilder<Launcher>& cls) {
  cls.Method("GetLogo", &Launcher::GetLogo);
});

}  // namespace
