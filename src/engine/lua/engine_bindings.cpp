#include "engine/lua/engine_bindings.h"

namespace engine::lua {

void BindEngine(ScriptHost& host) {
  BindObject(host);
  BindTransform(host);
  BindGameObject(host);
  BindTime(host);
  BindDebug(host);
  BindApplication(host);
}

}  // namespace engine::lua
