#include "core/core_bindings.h"

void BindCoreClasses(engine::ScriptHost& host) {
  BindBuilderHelper(host);
  BindFernDebug(host);
}
