// BuilderHelper as scripts see it: every build setting (its saved fields), and the two picture loads.
#include "core/settings/builder_helper.h"
#include "engine/asset/sprite.h"
#include "engine/lua/bind.h"

namespace {

using B = BuilderHelper;

const engine::lua::Registration<B, engine::Behaviour> builderHelper("BuilderHelper", [](engine::lua::ClassBuilder<B>& cls) {
  cls.StaticProperty("Instance", [] { return B::Instance(); })
      .Property("OnInited", &B::OnInited)
      .Method("GetLogo", &B::GetLogo)
      .Method("GetLoginBG", &B::GetLoginBG);
});

}  // namespace
