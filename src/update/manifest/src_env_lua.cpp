// SRCEnv as scripts see it: a copy of an environment's folder, version and manifest.
#include "engine/lua/bind.h"
#include "update/manifest/src_env.h"

namespace {

const engine::lua::Registration<SRCEnv> srcEnv("SRCEnv", [](engine::lua::ClassBuilder<SRCEnv>& cls) {
  cls.Property("folder", [](const SRCEnv& e) { return e.folder; })
      .Property("version", [](const SRCEnv& e) { return e.version; })
      .Property("src", [](const SRCEnv& e) { return e.src; })
      .Property("srcTxt", [](const SRCEnv& e) { return e.srcTxt; });
});

}  // namespace
