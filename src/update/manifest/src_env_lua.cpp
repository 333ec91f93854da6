// SRCEnv as scripts see it: a copy of an environment's folder, version and manifest, every field
// readable and writable.
#include "engine/lua/bind.h"
#include "update/manifest/src_env.h"

namespace {

const engine::lua::Registration<SRCEnv> srcEnv("SRCEnv", [](engine::lua::ClassBuilder<SRCEnv>& cls) {
  cls.Constructor<>()
      .Property("folder", &SRCEnv::folder)
      .Property("version", &SRCEnv::version)
      .Property("src", &SRCEnv::src)
      .Property("srcTxt", &SRCEnv::srcTxt);
});

}  // namespace
