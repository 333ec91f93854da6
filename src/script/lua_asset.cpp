/*
 * Exposes a script record's text without copying it and registers the record type under its tag.
 */
#include "script/lua_asset.h"

std::string_view LuaAsset::bytes() const {
  const std::vector<std::uint8_t>* b = Bytes("bytes");
  // The view owns nothing: whoever needs the text beyond the record's life must copy it, as
  // LuaDock::LoadModule does.
  return b ? std::string_view(reinterpret_cast<const char*>(b->data()), b->size()) : std::string_view();
}

namespace {
const engine::RecordTypeRegistration<LuaAsset> luaAsset(LuaAsset::kTypeTag);
}  // namespace
