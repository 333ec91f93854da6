// APPEnv and Initializer as scripts see them.
#include "boot/app_env.h"
#include "boot/boot.h"
#include "boot/initializer.h"
#include "engine/lua/bind.h"

namespace {
struct APPEnvClass {};
}  // namespace

void Boot::Bind(engine::ScriptHost& host) {
  engine::lua::ClassBuilder<APPEnvClass>(host, "APPEnv")
      .Static("BootAPP", &APPEnv::BootAPP)
      .Static("ReBootAPP", [](std::function<void()> endAction) { APPEnv::ReBootAPP(std::move(endAction)); })
      .Static("BootEditor", &APPEnv::BootEditor);
  engine::lua::ClassBuilder<Initializer>(host, "Initializer", engine::lua::Base<engine::Behaviour>());
}
