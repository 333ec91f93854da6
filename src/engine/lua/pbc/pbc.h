#pragma once
// The native module "pbc": a protocol-buffer codec over libprotobuf's dynamic messages.
//
//   pbc.register(descriptor_set_bytes)   a serialized FileDescriptorSet; files already known
//                                        are skipped, so registering twice is harmless
//   pbc.encode(message_type, table)      -> bytes
//   pbc.decode(message_type, bytes)      -> table
//
// Tables: nested messages are tables, repeated fields sequences, map fields tables, bytes and
// strings Lua strings. Enums encode from their number or value name and decode to the value
// name (the number when it has no name). 64-bit integers are Lua integers; a uint64 above
// the Lua integer range decodes to its decimal text, and 64-bit fields also accept decimal
// text when encoding. Decoding gives every scalar field (its default when unset), repeated
// fields as (possibly empty) sequences and messages only when present. Unknown types, unknown
// field names, values of the wrong type, malformed bytes and bad descriptor sets raise Lua
// errors that say what was wrong.
#include <lua.hpp>

#include "engine/lua/script_host.h"

namespace engine::lua {

// The module's open function (package.preload style).
int OpenPbc(lua_State* L);

// Registers "pbc" with the host, unless a module of that name is already registered.
void RegisterPbc(ScriptHost& host);

}  // namespace engine::lua
