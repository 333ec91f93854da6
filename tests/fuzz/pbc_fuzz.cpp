// The "pbc" decoder on messages from the game server: whatever decodes encodes again, and the
// encoded bytes decode to the same table. The first input byte picks the message type.
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/text_format.h>

#include <cstdint>
#include <string>

#include <lua.hpp>

#include "engine/lua/pbc/pbc.h"
#include "fuzz_check.h"

namespace {

// A schema with every kind of field the decoder handles: scalars, an open proto3 enum, a closed
// proto2 one, nested, repeated and recursive messages and a map.
constexpr const char* kSchema = R"(
file {
  name: "game.proto" package: "game" syntax: "proto3"
  enum_type { name: "Side" value { name: "LEFT" number: 0 } value { name: "RIGHT" number: 1 } }
  message_type {
    name: "Unit"
    field { name: "id" number: 1 type: TYPE_INT32 label: LABEL_OPTIONAL }
    field { name: "power" number: 2 type: TYPE_INT64 label: LABEL_OPTIONAL }
    field { name: "big" number: 3 type: TYPE_UINT64 label: LABEL_OPTIONAL }
    field { name: "name" number: 4 type: TYPE_STRING label: LABEL_OPTIONAL }
    field { name: "blob" number: 5 type: TYPE_BYTES label: LABEL_OPTIONAL }
    field { name: "side" number: 6 type: TYPE_ENUM label: LABEL_OPTIONAL type_name: ".game.Side" }
    field { name: "rate" number: 7 type: TYPE_DOUBLE label: LABEL_OPTIONAL }
    field { name: "odds" number: 8 type: TYPE_FLOAT label: LABEL_OPTIONAL }
    field { name: "hp" number: 9 type: TYPE_SINT32 label: LABEL_OPTIONAL }
    field { name: "stamp" number: 10 type: TYPE_FIXED64 label: LABEL_OPTIONAL }
  }
  message_type {
    name: "Team"
    field { name: "units" number: 1 type: TYPE_MESSAGE label: LABEL_REPEATED type_name: ".game.Unit" }
    field { name: "leader" number: 2 type: TYPE_MESSAGE label: LABEL_OPTIONAL type_name: ".game.Unit" }
    field { name: "scores" number: 3 type: TYPE_INT32 label: LABEL_REPEATED }
    field { name: "tags" number: 4 type: TYPE_MESSAGE label: LABEL_REPEATED type_name: ".game.Team.TagsEntry" }
    field { name: "mirror" number: 5 type: TYPE_BOOL label: LABEL_OPTIONAL }
    field { name: "sides" number: 6 type: TYPE_ENUM label: LABEL_REPEATED type_name: ".game.Side" }
    nested_type {
      name: "TagsEntry" options { map_entry: true }
      field { name: "key" number: 1 type: TYPE_STRING label: LABEL_OPTIONAL }
      field { name: "value" number: 2 type: TYPE_INT32 label: LABEL_OPTIONAL }
    }
  }
  message_type {
    name: "Node"
    field { name: "next" number: 1 type: TYPE_MESSAGE label: LABEL_OPTIONAL type_name: ".game.Node" }
    field { name: "label" number: 2 type: TYPE_STRING label: LABEL_OPTIONAL }
  }
}
file {
  name: "legacy.proto" package: "legacy" syntax: "proto2"
  enum_type { name: "Mode" value { name: "OFF" number: 0 } value { name: "ON" number: 3 } }
  message_type {
    name: "Old"
    field { name: "mode" number: 1 type: TYPE_ENUM label: LABEL_OPTIONAL type_name: ".legacy.Mode" }
    field { name: "count" number: 2 type: TYPE_UINT32 label: LABEL_OPTIONAL }
  }
}
)";

// Each name must be a message that kSchema declares, since that is the schema State registers. The
// first input byte modulo four is the index, so a byte of 6 gives index 2, game.Node; reordering
// or adding names changes which type a stored input exercises.
constexpr const char* kTypes[] = {"game.Unit", "game.Team", "game.Node", "legacy.Old"};

// Decodes, encodes and decodes again in Lua; "refused" when the input does not decode, the
// reason when a later step fails.
constexpr const char* kRoundTrip = R"(
local pbc, typeName, bytes = ...
local function same(a, b)
  if type(a) ~= 'table' or type(b) ~= 'table' then return a == b or (a ~= a and b ~= b) end
  for k, v in pairs(a) do if not same(v, b[k]) then return false end end
  for k in pairs(b) do if a[k] == nil then return false end end
  return true
end
local ok, decoded = pcall(pbc.decode, typeName, bytes)
if not ok then return 'refused' end
local encodedOk, encoded = pcall(pbc.encode, typeName, decoded)
if not encodedOk then return 'a decoded table does not encode: ' .. tostring(encoded) end
local again = pbc.decode(typeName, encoded)
if not same(decoded, again) then return 'encoded bytes decode to another table' end
return 'same'
)";

// Builds the Lua state on the first call and returns the same one afterwards, so the schema is
// registered and the script compiled just once. It leaves two globals for the fuzz entry point:
// pbc, the module, and roundTrip, the compiled script as a function.
lua_State* State() {
  static lua_State* L = [] {
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    // The final 0 means no global is set yet; the module stays on the stack, where register is
    // read from it, until lua_setglobal names it.
    luaL_requiref(state, "pbc", engine::lua::OpenPbc, 0);
    google::protobuf::FileDescriptorSet set;
    FUZZ_CHECK(google::protobuf::TextFormat::ParseFromString(kSchema, &set), "the schema parses");
    const std::string bytes = set.SerializeAsString();
    lua_getfield(state, -1, "register");
    lua_pushlstring(state, bytes.data(), bytes.size());
    // The call pops the function and its argument and asks for no results, which leaves the module
    // on top for lua_setglobal.
    FUZZ_CHECK(lua_pcall(state, 1, 0, 0) == LUA_OK, "the schema registers");
    lua_setglobal(state, "pbc");
    // This compiles the script without running it; its "..." receives the three arguments pushed
    // for each input.
    FUZZ_CHECK(luaL_loadstring(state, kRoundTrip) == LUA_OK, "the round trip compiles");
    lua_setglobal(state, "roundTrip");
    return state;
  }();
  return L;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietLog();
  // An empty input has no type byte to read. A single byte is enough and stands for an empty
  // message.
  if (size == 0 || size > 64 * 1024) return 0;
  lua_State* L = State();
  lua_getglobal(L, "roundTrip");
  lua_getglobal(L, "pbc");
  lua_pushstring(L, kTypes[data[0] % std::size(kTypes)]);
  // Pushed with its length because the message may contain zero bytes, at which lua_pushstring
  // would stop.
  lua_pushlstring(L, reinterpret_cast<const char*>(data + 1), size - 1);
  // The script catches errors from the first decode and from the encode, but not from the second
  // decode. An error there comes back as a status other than LUA_OK and ends in the abort below.
  const int status = lua_pcall(L, 3, 1, 0);
  // An error value that is neither string nor number gives a null pointer, from which std::string
  // must not be built. The copy is made before the pop, while the stack still keeps the Lua string
  // alive.
  const std::string outcome = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
  // Success and failure both leave one value, so one pop keeps the shared stack level from input
  // to input.
  lua_pop(L, 1);
  if (status != LUA_OK || (outcome != "refused" && outcome != "same")) {
    std::fprintf(stderr, "pbc round trip: %s\n", outcome.c_str());
    std::abort();
  }
  // The state outlives this input, so a collection step works off the garbage that round trips
  // leave behind.
  lua_gc(L, LUA_GCSTEP, 0);
  return 0;
}
