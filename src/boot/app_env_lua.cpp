// APPEnv and Initializer as scripts see them.
#include "boot/app_env.h"
#include "boot/boot.h"
#include "boot/initializer.h"
#include "engine/lua/bind.h"

namespace {
// An empty type to register under, as APPEnv has a deleted constructor and only static functions.
struct APPEnvClass {};

const engine::lua::Registration<APPEnvClass> appEnv("APPEnv", [](engine::lua::ClassBuilder<APPEnvClass>& cls) {
  cls.Static("BootAPP", &APPEnv::BootAPP)
      .Static("ReBootAPP", [](std::function<void()> endAction) { APPEnv::ReBootAPP(std::move(endAction)); })
      .Static("BootEditor", &APPEnv::BootEditor);
});

// Passes no builder function, so no script members of its own are declared here.
const engine::lua::Registration<Initializer, engine::Behaviour> initializer("Initializer");

}  // namespace
