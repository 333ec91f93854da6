/*
 * Hands one script host to each update class's binder in turn.
 */
#include "update/update_bindings.h"

void BindUpdateClasses(engine::ScriptHost& host) {
  BindSRCMain(host);
  BindSRCRevision(host);
  BindSRCEnv(host);
  BindWWW2FilesEx(host);
}
