// Fern.TID as scripts see it: three slots for Lua functions.
#include "engine/lua/bind.h"
#include "engine/object/component_types.h"
#include "script/fern_tid.h"
#include "script/script_bindings.h"

void BindFernTID(engine::ScriptHost& host) {
  engine::ComponentTypes::Register<Fern::TID>("Fern.TID");
  engine::lua::ClassBuilder<Fern::TID>(host, "Fern.TID", engine::lua::Base<engine::Behaviour>())
      .Property("onUpdate", &Fern::TID::onUpdate)
      .Property("onLateUpdate", &Fern::TID::onLateUpdate)
      .Property("onFixedUpdate", &Fern::TID::onFixedUpdate);
}
