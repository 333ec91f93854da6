// quill api: prints the scripts' API reference (markdown) of everything this build binds.
#include <cstdio>

#include "boot/boot.h"
#include "commands.h"
#include "engine/lua/api_dump.h"
#include "engine/lua/engine_bindings.h"
#include "net/net_bindings.h"
#include "script/script_bindings.h"

int ApiCommand(const Arguments& args) {
  if (!args.empty()) {
    std::fputs("quill api: takes no arguments\n", stderr);
    return 2;
  }
  engine::ScriptHost host;
  engine::lua::BindEngine(host);
  BindScriptClasses(host);
  BindNetClasses(host);
  Boot::Bind(host);
  std::string reference = engine::lua::DumpApi(host);
  std::fwrite(reference.data(), 1, reference.size(), stdout);
  return 0;
}
