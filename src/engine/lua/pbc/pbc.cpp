/*
 * Turns Lua tables into protocol-buffer bytes and back, for message types that scripts register at
 * run time from serialized descriptor sets. OpenPbc makes one Codec and gives it to the module's
 * functions as their shared upvalue, so a type added by Register can be looked up by Encode and
 * Decode. Prototype does that lookup and yields the factory's instance, from which a fresh message
 * is made per call. Failures are thrown as LuaError inside Trampoline.
 */
#include "engine/lua/pbc/pbc.h"

#include <fmt/format.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>

#include <memory>
#include <new>
#include <string>

#include "engine/lua/failure.h"
#include "engine/lua/pbc/detail/pbc_codec.h"

namespace engine::lua {
namespace {

namespace gp = google::protobuf;

// The registered types of one Lua state; a userdata, so it ends with the state.
struct Codec {
  // Declared before the factory, which is built on its address: members are destroyed in reverse
  // order, so the factory goes first.
  gp::DescriptorPool pool;
  gp::DynamicMessageFactory factory{&pool};
};

class Collector : public gp::DescriptorPool::ErrorCollector {
 public:
  void AddError(const std::string& file, const std::string& element, const gp::Message*, ErrorLocation,
                const std::string& message) override {
    // Only the first reported error is kept; an empty text means none was reported.
    if (text.empty()) text = fmt::format("{}: {}: {}", file, element, message);
  }
  std::string text;
};

Codec& CodecOf(lua_State* L) { return *static_cast<Codec*>(lua_touserdata(L, lua_upvalueindex(1))); }

// Checks the type first because lua_tolstring would accept a number and turn it into text in
// place. The length is taken along, so zero bytes inside serialized data survive.
std::string BytesAt(lua_State* L, int index, const char* what) {
  if (lua_type(L, index) != LUA_TSTRING)
    throw LuaError(fmt::format("{} expected, got {}", what, lua_typename(L, lua_type(L, index))));
  std::size_t size = 0;
  const char* bytes = lua_tolstring(L, index, &size);
  return {bytes, size};
}

// The result belongs to the codec's factory; callers only call New() on it and own what that
// returns.
const gp::Message& Prototype(Codec& codec, lua_State* L) {
  std::string name = BytesAt(L, 1, "pbc: message type name");
  const gp::Descriptor* type = codec.pool.FindMessageTypeByName(name);
  if (!type) throw LuaError(fmt::format("pbc: unknown message type '{}' (register its descriptor set first)", name));
  return *codec.factory.GetPrototype(type);
}

int Register(lua_State* L) {
  Codec& codec = CodecOf(L);
  return Trampoline(L, [&] {
    gp::FileDescriptorSet set;
    std::string bytes = BytesAt(L, 1, "pbc.register: descriptor set bytes");
    if (!set.ParseFromString(bytes)) throw LuaError("pbc.register: the bytes are not a serialized FileDescriptorSet");
    // The pool needs a file's imports before the file itself, so the set must list dependencies
    // first. Files built before a failing one stay registered.
    for (const gp::FileDescriptorProto& file : set.file()) {
      // The file name alone decides: a known name is skipped without comparing the contents.
      if (codec.pool.FindFileByName(file.name())) continue;
      Collector collector;
      if (!codec.pool.BuildFileCollectingErrors(file, &collector))
        throw LuaError("pbc.register: " + (collector.text.empty() ? file.name() + " is invalid" : collector.text));
    }
    return 0;
  });
}

int Encode(lua_State* L) {
  Codec& codec = CodecOf(L);
  return Trampoline(L, [&] {
    const gp::Message& prototype = Prototype(codec, L);
    if (lua_type(L, 2) != LUA_TTABLE)
      throw LuaError(fmt::format("pbc.encode: table expected for {}, got {}", prototype.GetTypeName(), lua_typename(L, lua_type(L, 2))));
    std::unique_ptr<gp::Message> message(prototype.New());
    pbc::Encode(L, 2, *message);
    // Tested before serializing so that the error can name the missing fields.
    if (!message->IsInitialized())
      throw LuaError(fmt::format("pbc.encode: {} misses required fields: {}", prototype.GetTypeName(),
                                 message->InitializationErrorString()));
    std::string out;
    if (!message->SerializeToString(&out)) throw LuaError("pbc.encode: cannot serialize " + prototype.GetTypeName());
    lua_pushlstring(L, out.data(), out.size());
    return 1;
  });
}

int Decode(lua_State* L) {
  Codec& codec = CodecOf(L);
  return Trampoline(L, [&] {
    const gp::Message& prototype = Prototype(codec, L);
    std::string bytes = BytesAt(L, 2, "pbc.decode: bytes");
    std::unique_ptr<gp::Message> message(prototype.New());
    // The partial parse tolerates missing required fields, which leaves false to mean malformed
    // bytes and lets the next check list the missing fields.
    if (!message->ParsePartialFromString(bytes))
      throw LuaError(fmt::format("pbc.decode: malformed bytes for {}", prototype.GetTypeName()));
    if (!message->IsInitialized())
      throw LuaError(fmt::format("pbc.decode: {} misses required fields: {}", prototype.GetTypeName(),
                                 message->InitializationErrorString()));
    pbc::Decode(L, *message);
    return 1;
  });
}

// Runs the destructor only; the memory is Lua's, which frees it after the finalizer.
int CollectCodec(lua_State* L) {
  static_cast<Codec*>(lua_touserdata(L, 1))->~Codec();
  return 0;
}

}  // namespace

int OpenPbc(lua_State* L) {
  void* memory = lua_newuserdata(L, sizeof(Codec));  // codec
  // Constructed before the metatable with __gc is attached, so the finalizer cannot meet raw
  // memory.
  new (memory) Codec();
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, CollectCodec);
  lua_setfield(L, -2, "__gc");
  lua_setmetatable(L, -2);
  const luaL_Reg functions[] = {{"register", Register}, {"encode", Encode}, {"decode", Decode}, {nullptr, nullptr}};
  luaL_newlibtable(L, functions);  // codec, module
  lua_pushvalue(L, -2);
  // Pops the pushed copy of the codec and stores it as upvalue 1 of each function; those closures
  // then keep the codec alive.
  luaL_setfuncs(L, functions, 1);
  return 1;
}

void RegisterPbc(ScriptHost& host) {
  if (!host.HasModule("pbc")) host.RegisterModule("pbc", OpenPbc);
}

}  // namespace engine::lua
