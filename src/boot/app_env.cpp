#include "boot/app_env.h"

#include <string>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/lua/script_host.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"
#include "script/lua_dock.h"

namespace {

std::string g_bootError;

// Errors of the application surface as the Lua host reports them (and are kept for the
// program that runs the host to decide on).
void RequireApp() {
  engine::lua::ChunkResult result = LuaDock::Ins().Lua()->DoString("require 'APP'", "chunk");
  g_bootError = result.ok ? "" : result.error;
}

void StartApp() {
  LuaDock::Ins().Locate(APPEnv::ScriptFolder());
  RequireApp();
}

}  // namespace

std::string APPEnv::ScriptFolder() { return engine::Application::dataPath() + "/EmmyLua/src"; }
const std::string& APPEnv::bootError() { return g_bootError; }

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
  RequireApp();
}
