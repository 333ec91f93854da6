#pragma once
// The entry points of the application: the normal start, the restart of the resource side
// after a content update, and the developer-machine start.
#include <functional>
#include <string>

class APPEnv {
 public:
  APPEnv() = delete;

  // Makes the asset loader, starts the resource environments, then the Lua host and "APP".
  static void BootAPP();
  // Forgets every asset and bundle, starts the environments again and reopens the code bundle;
  // then calls `endAction` when given. The Lua environment stays.
  static void ReBootAPP(std::function<void()> endAction);
  // The Lua host without resource environments, with the remote debugger when it is there.
  static void BootEditor();

  // The folder the Lua host is located at: the data folder's "EmmyLua/src".
  static std::string ScriptFolder();
  // Why "require 'APP'" failed at the last start, as the Lua host reported it; empty when the
  // application started (or has not been started yet).
  static const std::string& bootError();
};
