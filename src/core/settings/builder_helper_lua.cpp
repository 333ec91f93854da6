// BuilderHelper as scripts see it: every build setting, and the two picture loads.
#include "core/core_bindings.h"
#include "core/settings/builder_helper.h"
#include "engine/asset/sprite.h"
#include "engine/lua/bind.h"
#include "engine/object/component_types.h"

void BindBuilderHelper(engine::ScriptHost& host) {
  engine::ComponentTypes::Register<BuilderHelper>("BuilderHelper");
  using B = BuilderHelper;
  engine::lua::ClassBuilder<B>(host, "BuilderHelper", engine::lua::Base<engine::Behaviour>())
      .StaticProperty("Instance", [] { return B::Instance(); })
      .Property("logoSprite", [](const B& b) { return b.logoSprite.get(); })
      .Property("loginBGSprite", [](const B& b) { return b.loginBGSprite.get(); })
      .Property("supportLoginBGSprite", &B::supportLoginBGSprite)
      .Property("Index", &B::Index)
      .Property("appID", &B::appID)
      .Property("openDebug", &B::openDebug)
      .Property("openLog", &B::openLog)
      .Property("SkipBattle", &B::SkipBattle)
      .Property("skipPrelude", &B::skipPrelude)
      .Property("skipGuider", &B::skipGuider)
      .Property("InvalidSDK", &B::InvalidSDK)
      .Property("version", &B::version)
      .Property("isLoginSDKShare", &B::isLoginSDKShare)
      .Property("sharePlatforms", &B::sharePlatforms)
      .Property("EditorLoadBundle", &B::EditorLoadBundle)
      .Property("ABHeadInfo", &B::ABHeadInfo)
      .Property("OnInited", &B::OnInited)
      .Method("GetLogo", &B::GetLogo)
      .Method("GetLoginBG", &B::GetLoginBG);
}
