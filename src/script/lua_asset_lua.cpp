// LuaAsset as scripts see it.
#include "engine/lua/bind.h"
#include "script/lua_asset.h"

namespace {

const engine::lua::Registration<LuaAsset, engine::Object> luaAsset("LuaAsset", [](engine::lua::ClassBuilder<LuaAsset>& cls) {
  cls.Property("bytes", [](const LuaAsset& a) { return std::string(a.bytes()); });
});

}  // namespace
