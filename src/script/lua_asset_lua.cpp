// LuaAsset as scripts see it.
#include "engine/lua/bind.h"
#include "script/lua_asset.h"
#include "script/script_bindings.h"

void BindLuaAsset(engine::ScriptHost& host) {
  engine::lua::ClassBuilder<LuaAsset>(host, "LuaAsset", engine::lua::Base<engine::Object>())
      .Property("bytes", [](const LuaAsset& a) { return std::string(a.bytes()); });
}
