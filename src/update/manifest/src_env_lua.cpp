// SRCEnv as scripts see it: a copy of an environment's folder, version and manifest.
#include "engine/lua/bind.h"
#include "update/manifest/src_env.h"
#include "update/update_bindings.h"

void BindSRCEnv(engine::ScriptHost& host) {
  engine::lua::ClassBuilder<SRCEnv>(host, "SRCEnv")
      .Property("folder", [](const SRCEnv& e) { return e.folder; })
      .Property("version", [](const SRCEnv& e) { return e.version; })
      .Property("src", [](const SRCEnv& e) { return e.src; })
      .Property("srcTxt", [](const SRCEnv& e) { return e.srcTxt; });
}
