// Fern.TID as scripts see it: three slots for Lua functions.
#include "engine/lua/bind.h"
#include "script/fern_tid.h"

namespace {

const engine::lua::Registration<Fern::TID, engine::Behaviour> tid("Fern.TID", [](engine::lua::ClassBuilder<Fern::TID>& cls) {
  cls.Property("onUpdate", &Fern::TID::onUpdate)
      .Property("onLateUpdate", &Fern::TID::onLateUpdate)
      .Property("onFixedUpdate", &Fern::TID::onFixedUpdate);
});

}  // namespace
