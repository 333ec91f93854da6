// FernIOSync as scripts see it: whole files as strings (bytes and texts are both Lua strings),
// and JSON files as Lua tables.
#include "core/io/fern_io_sync.h"
#include "engine/lua/bind.h"

namespace {

// A JSON document as a script reads it: objects are tables by key, arrays 1-based sequences,
// null is nil.
struct JsonTable {
  nlohmann::json value;
};

}  // namespace

namespace engine::lua {

// Has to be declared before anything that would instantiate the general Stack for JsonTable, so it
// stands ahead of the registration below.
template <>
struct Stack<JsonTable> {
  static std::string Name() { return "table"; }
  static void Push(lua_State* L, const JsonTable& json) { PushValue(L, json.value); }

 private:
  // Leaves exactly one value on the Lua stack for any JSON value, calling itself for members and
  // elements. The callers' fixed offsets -3 and -2 depend on that.
  static void PushValue(lua_State* L, const nlohmann::json& value) {
    // One level holds at most a table, a key and a member at once; each nested call reserves its
    // own three slots.
    if (!lua_checkstack(L, 3)) throw LuaError("the JSON document nests too deep for a script");
    switch (value.type()) {
      case nlohmann::json::value_t::object:
        lua_createtable(L, 0, static_cast<int>(value.size()));
        for (const auto& [key, member] : value.items()) {
          lua_pushlstring(L, key.data(), key.size());
          PushValue(L, member);
          // The table lies below the key and the value, and rawset pops both. A null member
          // assigns nil, so its key is absent from the table.
          lua_rawset(L, -3);
        }
        break;
      case nlohmann::json::value_t::array: {
        lua_createtable(L, static_cast<int>(value.size()), 0);
        lua_Integer k = 0;
        for (const auto& member : value) {
          PushValue(L, member);
          // The index advances for null elements too, so later ones keep their places: [1,null,3]
          // sets t[1] and t[3] and leaves a hole at 2, which makes #t unreliable.
          lua_rawseti(L, -2, ++k);
        }
        break;
      }
      case nlohmann::json::value_t::string: Stack<std::string>::Push(L, value.get_ref<const std::string&>()); break;
      case nlohmann::json::value_t::boolean: lua_pushboolean(L, value.get<bool>()); break;
      case nlohmann::json::value_t::number_integer: lua_pushinteger(L, value.get<std::int64_t>()); break;
      // The parser stores non-negative integers as unsigned, so a plain 5 arrives here and
      // negative ones in the case above.
      case nlohmann::json::value_t::number_unsigned: Stack<std::uint64_t>::Push(L, value.get<std::uint64_t>()); break;
      case nlohmann::json::value_t::number_float: lua_pushnumber(L, value.get<double>()); break;
      default: lua_pushnil(L); break;
    }
  }
};

}  // namespace engine::lua

namespace {

struct FernIOSyncClass {};

// The two Delete forms differ in their number of arguments: the one without a callback removes
// only a file, the other a whole folder as well. Write gives the script no result, so a failed
// write shows only in the log.
const engine::lua::Registration<FernIOSyncClass> fernIOSync("FernIOSync", [](engine::lua::ClassBuilder<FernIOSyncClass>& cls) {
  cls.Static("Read", [](std::string fileName) { return FernIOSync::Read(fileName); })
      .Static("Write", [](std::string fileName, std::string_view bytes) { FernIOSync::Write(fileName, bytes); })
      .Static("Decode", [](std::string_view bytes) { return FernIOSync::Decode(Bytes(bytes.begin(), bytes.end())); })
      .Static("Delete", [](std::string fileName) { return FernIOSync::Delete(fileName); })
      .Static("Delete", [](std::string path, std::function<void()> onComplete) { FernIOSync::Delete(path, onComplete); })
      .Static("ReadJson", [](std::string fullName) -> std::optional<JsonTable> {
        auto json = FernIOSync::ReadJson<nlohmann::json>(fullName);
        if (!json) return std::nullopt;
        // A document that is just null is still a JsonTable here, and pushing it gives nil.
        return JsonTable{std::move(*json)};
      });
});

}  // namespace
