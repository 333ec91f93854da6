#include "boot/app_env.h"

#include <string>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"
#include "script/lua_dock.h"

namespace {

void StartApp() {
  LuaDock& dock = LuaDock::Ins();
  dock.Locate(APPEnv::ScriptFolder());
  // Errors of the application surface as the Lua host reports them.
  dock.Lua()->DoString("require 'APP'", "chunk");
}

}  // namespace

std::string APPEnv::ScriptFolder() { return engine::Application::dataPath() + "/EmmyLua/src"; }

void APPEnv::BootAPP() {
  Quill::ResourceManager::Ins();
  SRC::InitEnv(StartApp);
}

void APPEnv::ReBootAPP(std::function<void()> endAction) {
  Quill::ResourceManager::Clean();
  SRC::Clean();
  SRC::InitEnv([endAction = std::move(endAction)] {
    LuaDock::Ins().ReloadBundle();
    if (endAction) endAction();
  });
}

void APPEnv::BootEditor() {
  LuaDock& dock = LuaDock::Ins();
  dock.Locate(engine::Application::dataPath() + "/ScriptHost/Resources");
  // The remote debugger is developer tooling; without it the start goes on (the failure is
  // logged by the host).
  dock.Lua()->DoString("local debugger = require('emmy_core')\ndebugger.tcpConnect('127.0.0.1', 8818)", "debugger");
  dock.Locate(ScriptFolder());
  dock.Lua()->DoString("require 'APP'", "chunk");
}
