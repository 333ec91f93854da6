/*
 * Converts between Lua tables and protobuf messages through descriptors and reflection, so it
 * works for message types known only at run time. Encode follows the table: EncodeTable looks up
 * each key as a field name and SetValue stores the value, recursing for submessages. Decode
 * follows the descriptor instead and pushes through PushValue, which calls back into Decode. A
 * failed conversion throws LuaError midway, leaving the message partly filled and working values
 * on the Lua stack.
 */
#include "engine/lua/pbc/detail/pbc_codec.h"

#include <fmt/format.h>
#include <google/protobuf/descriptor.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/lua/failure.h"

namespace engine::lua::pbc {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;

// Deeper tables are refused: they are a cycle or hostile input.
constexpr int kMaxDepth = 64;

// Being noreturn lets callers such as EnumAt end on it without a return value.
[[noreturn]] void Fail(const FieldDescriptor* field, const std::string& what) {
  throw LuaError(fmt::format("pbc: field '{}': {}", field->full_name(), what));
}

std::string TypeAt(lua_State* L, int index) { return lua_typename(L, lua_type(L, index)); }

template <class T>
T IntegerAt(lua_State* L, int index, const FieldDescriptor* field) {
  // 64-bit fields also take decimal text, which is how PushUInt64 delivers values too large for a
  // Lua integer.
  if (lua_type(L, index) == LUA_TSTRING && sizeof(T) == 8) {
    std::size_t size = 0;
    const char* text = lua_tolstring(L, index, &size);
    T value{};
    auto [end, ec] = std::from_chars(text, text + size, value);
    // The whole text must be consumed: "12abc" stops early, an empty string has no digits, and
    // "-1" is refused for an unsigned field.
    if (ec != std::errc() || end != text + size) Fail(field, fmt::format("'{}' is not a 64-bit integer", std::string(text, size)));
    return value;
  }
  int ok = 0;
  // A float with an exact integer value is accepted, so 3.0 gives 3 while 3.5 leaves `ok` at 0.
  // The type test keeps numeric strings from being converted.
  lua_Integer v = lua_type(L, index) == LUA_TNUMBER ? lua_tointegerx(L, index, &ok) : 0;
  if (!ok) Fail(field, "integer expected, got " + TypeAt(L, index));
  if constexpr (std::is_unsigned_v<T>) {
    // The sign is tested before the cast: -1 would become 18446744073709551615, which a uint64
    // field would accept.
    if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<T>::max()) Fail(field, fmt::format("{} is out of range", v));
  } else {
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) Fail(field, fmt::format("{} is out of range", v));
  }
  return static_cast<T>(v);
}

double NumberAt(lua_State* L, int index, const FieldDescriptor* field) {
  if (lua_type(L, index) != LUA_TNUMBER) Fail(field, "number expected, got " + TypeAt(L, index));
  return lua_tonumber(L, index);
}

std::string StringAt(lua_State* L, int index, const FieldDescriptor* field) {
  // Numbers are refused, not converted. lua_tolstring would turn a number into a string in its
  // stack slot, and when that slot is a map key, the running lua_next would lose its place.
  if (lua_type(L, index) != LUA_TSTRING) Fail(field, "string expected, got " + TypeAt(L, index));
  std::size_t size = 0;
  const char* text = lua_tolstring(L, index, &size);
  return {text, size};
}

// The number of an enum value given by name or by number. Proto3 enums are open: any 32-bit
// number is kept (so that what decode gives back encodes again); proto2 enums take only theirs.
int EnumAt(lua_State* L, int index, const FieldDescriptor* field) {
  const auto* type = field->enum_type();
  if (lua_type(L, index) == LUA_TSTRING) {
    if (const auto* value = type->FindValueByName(lua_tostring(L, index))) return value->number();
    Fail(field, fmt::format("'{}' is not a value of {}", lua_tostring(L, index), type->full_name()));
  }
  // Read as int32 first, so a number outside 32 bits fails in either syntax before the enum is
  // consulted.
  int number = IntegerAt<std::int32_t>(L, index, field);
  if (type->FindValueByNumber(number) || type->file()->syntax() == google::protobuf::FileDescriptor::SYNTAX_PROTO3)
    return number;
  Fail(field, fmt::format("{} is not a value of {}", number, type->full_name()));
}

// Declared ahead because SetValue and EncodeTable call each other for nested messages.
void EncodeTable(lua_State* L, int index, Message& message, int depth);

// The value at `index` into a singular field, or appended to a repeated one.
void SetValue(lua_State* L, int index, Message& message, const FieldDescriptor* field, int depth) {
  const Reflection* r = message.GetReflection();
  // Chooses between the Add and Set calls below. Reflection treats a singular call on a repeated
  // field as a usage error, so the two must not be mixed.
  bool rep = field->is_repeated();
  switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32: {
      auto v = IntegerAt<std::int32_t>(L, index, field);
      rep ? r->AddInt32(&message, field, v) : r->SetInt32(&message, field, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_INT64: {
      auto v = IntegerAt<std::int64_t>(L, index, field);
      rep ? r->AddInt64(&message, field, v) : r->SetInt64(&message, field, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_UINT32: {
      auto v = IntegerAt<std::uint32_t>(L, index, field);
      rep ? r->AddUInt32(&message, field, v) : r->SetUInt32(&message, field, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_UINT64: {
      auto v = IntegerAt<std::uint64_t>(L, index, field);
      rep ? r->AddUInt64(&message, field, v) : r->SetUInt64(&message, field, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_DOUBLE: {
      double v = NumberAt(L, index, field);
      rep ? r->AddDouble(&message, field, v) : r->SetDouble(&message, field, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_FLOAT: {
      // Narrowing loses digits: 0.1 stored in a float field decodes as about 0.1000000015.
      auto v = static_cast<float>(NumberAt(L, index, field));
      rep ? r->AddFloat(&message, field, v) : r->SetFloat(&message, field, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_BOOL: {
      // Lua's truthiness is not applied, since it would read the number 0 as true.
      if (lua_type(L, index) != LUA_TBOOLEAN) Fail(field, "boolean expected, got " + TypeAt(L, index));
      bool v = lua_toboolean(L, index);
      rep ? r->AddBool(&message, field, v) : r->SetBool(&message, field, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_STRING: {
      std::string v = StringAt(L, index, field);
      rep ? r->AddString(&message, field, std::move(v)) : r->SetString(&message, field, std::move(v));
      break;
    }
    case FieldDescriptor::CPPTYPE_ENUM: {
      int v = EnumAt(L, index, field);
      rep ? r->AddEnumValue(&message, field, v) : r->SetEnumValue(&message, field, v);
      break;
    }
    case FieldDescriptor::CPPTYPE_MESSAGE: {
      if (lua_type(L, index) != LUA_TTABLE) Fail(field, "table expected, got " + TypeAt(L, index));
      // MutableMessage marks the field as present, so an empty table still encodes a submessage
      // and decodes to an empty table, not to nil. The parent message owns the child.
      Message* child = rep ? r->AddMessage(&message, field) : r->MutableMessage(&message, field);
      EncodeTable(L, index, *child, depth + 1);
      break;
    }
  }
}

// Reflection presents a map as repeated entry messages, so each pair becomes one added entry whose
// key and value are set as ordinary singular fields. Depth is passed on unchanged; a message value
// adds its own level in SetValue.
void EncodeMap(lua_State* L, int table, Message& message, const FieldDescriptor* field, int depth) {
  const Descriptor* entry = field->message_type();
  const FieldDescriptor* key = entry->map_key();
  const FieldDescriptor* value = entry->map_value();
  lua_pushnil(L);
  while (lua_next(L, table)) {  // key, value
    Message* item = message.GetReflection()->AddMessage(&message, field);
    // Absolute indices stay correct while a nested table pushes more values.
    SetValue(L, lua_absindex(L, -2), *item, key, depth);
    SetValue(L, lua_absindex(L, -1), *item, value, depth);
    // Drops the value but leaves the key, which lua_next needs to find the next pair.
    lua_pop(L, 1);
  }
}

void EncodeTable(lua_State* L, int index, Message& message, int depth) {
  // The root is depth 0, so depth 64 is still accepted and 65 throws.
  if (depth > kMaxDepth) throw LuaError("pbc: the table nests deeper than " + std::to_string(kMaxDepth) + " messages");
  // Room for this level's key and value plus the element or map pair above them. Nested messages
  // reserve their own.
  if (!lua_checkstack(L, 6)) throw LuaError("pbc: out of Lua stack space");
  const Descriptor* type = message.GetDescriptor();
  int table = lua_absindex(L, index);
  lua_pushnil(L);
  while (lua_next(L, table)) {  // key, value
    // Tested before lua_tostring, which would convert a numeric key in place and upset lua_next.
    if (lua_type(L, -2) != LUA_TSTRING)
      throw LuaError(fmt::format("pbc: {} keys must be field names, got a {} key", type->full_name(), TypeAt(L, -2)));
    const FieldDescriptor* field = type->FindFieldByName(lua_tostring(L, -2));
    if (!field) throw LuaError(fmt::format("pbc: {} has no field '{}'", type->full_name(), lua_tostring(L, -2)));
    int value = lua_absindex(L, -1);
    // Must come before the repeated test, because a map field also reports itself as repeated.
    if (field->is_map()) {
      if (lua_type(L, value) != LUA_TTABLE) Fail(field, "table expected, got " + TypeAt(L, value));
      EncodeMap(L, value, message, field, depth);
    } else if (field->is_repeated()) {
      if (lua_type(L, value) != LUA_TTABLE) Fail(field, "sequence expected, got " + TypeAt(L, value));
      lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, value));
      // Elements are appended, so any already in the message stay in front. A nil inside the
      // measured length reaches SetValue and fails as a wrong type; keys outside 1..n are not
      // looked at.
      for (lua_Integer k = 1; k <= n; ++k) {
        lua_rawgeti(L, value, k);
        SetValue(L, lua_absindex(L, -1), message, field, depth);
        lua_pop(L, 1);
      }
    } else {
      // Setting one member of a oneof clears the others, so if the table names two, the one
      // visited last remains, and lua_next promises no order.
      SetValue(L, value, message, field, depth);
    }
    lua_pop(L, 1);
  }
}

void PushEnum(lua_State* L, const FieldDescriptor* field, int number) {
  // A number without a name stays a number, which EnumAt takes back for a proto3 enum.
  if (const auto* value = field->enum_type()->FindValueByNumber(number)) {
    lua_pushstring(L, value->name().c_str());
  } else {
    lua_pushinteger(L, number);
  }
}

void PushUInt64(lua_State* L, std::uint64_t v) {
  // 9223372036854775807 is pushed as an integer, but 9223372036854775808 becomes a string, which
  // IntegerAt parses on the way back. Scripts must expect both types from a uint64 field.
  if (v <= static_cast<std::uint64_t>(std::numeric_limits<lua_Integer>::max())) {
    lua_pushinteger(L, static_cast<lua_Integer>(v));
  } else {
    lua_pushstring(L, std::to_string(v).c_str());
  }
}

// Pushes the singular value of `field`, or element `k` of a repeated one.
void PushValue(lua_State* L, const Message& message, const FieldDescriptor* field, int k) {
  const Reflection* r = message.GetReflection();
  // For a singular field `k` is ignored, and callers pass 0.
  bool rep = field->is_repeated();
  switch (field->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
      lua_pushinteger(L, rep ? r->GetRepeatedInt32(message, field, k) : r->GetInt32(message, field));
      break;
    case FieldDescriptor::CPPTYPE_INT64:
      lua_pushinteger(L, rep ? r->GetRepeatedInt64(message, field, k) : r->GetInt64(message, field));
      break;
    case FieldDescriptor::CPPTYPE_UINT32:
      lua_pushinteger(L, rep ? r->GetRepeatedUInt32(message, field, k) : r->GetUInt32(message, field));
      break;
    case FieldDescriptor::CPPTYPE_UINT64:
      PushUInt64(L, rep ? r->GetRepeatedUInt64(message, field, k) : r->GetUInt64(message, field));
      break;
    case FieldDescriptor::CPPTYPE_DOUBLE:
      lua_pushnumber(L, rep ? r->GetRepeatedDouble(message, field, k) : r->GetDouble(message, field));
      break;
    case FieldDescriptor::CPPTYPE_FLOAT:
      lua_pushnumber(L, rep ? r->GetRepeatedFloat(message, field, k) : r->GetFloat(message, field));
      break;
    case FieldDescriptor::CPPTYPE_BOOL:
      lua_pushboolean(L, rep ? r->GetRepeatedBool(message, field, k) : r->GetBool(message, field));
      break;
    case FieldDescriptor::CPPTYPE_STRING: {
      std::string v = rep ? r->GetRepeatedString(message, field, k) : r->GetString(message, field);
      // The explicit length preserves zero bytes inside the data.
      lua_pushlstring(L, v.data(), v.size());
      break;
    }
    case FieldDescriptor::CPPTYPE_ENUM:
      PushEnum(L, field, rep ? r->GetRepeatedEnumValue(message, field, k) : r->GetEnumValue(message, field));
      break;
    case FieldDescriptor::CPPTYPE_MESSAGE:
      // Decode leaves exactly one table, so a submessage counts as one pushed value like the other
      // cases.
      Decode(L, rep ? r->GetRepeatedMessage(message, field, k) : r->GetMessage(message, field));
      break;
  }
}

}  // namespace

// Fields the table does not name keep what the message already held, so the result mirrors the
// table only when the message starts out empty.
void Encode(lua_State* L, int index, Message& message) { EncodeTable(L, index, message, 0); }

void Decode(lua_State* L, const Message& message) {
  const Descriptor* type = message.GetDescriptor();
  const Reflection* r = message.GetReflection();
  // At most the result table, a map table and one key and value are held here at once. Submessages
  // make their own check.
  if (!lua_checkstack(L, 6)) throw LuaError("pbc: out of Lua stack space");
  lua_createtable(L, 0, type->field_count());
  for (int i = 0; i < type->field_count(); ++i) {
    const FieldDescriptor* field = type->field(i);
    if (field->is_map()) {
      lua_newtable(L);
      for (int k = 0; k < r->FieldSize(message, field); ++k) {
        const Message& entry = r->GetRepeatedMessage(message, field, k);
        PushValue(L, entry, entry.GetDescriptor()->map_key(), 0);
        PushValue(L, entry, entry.GetDescriptor()->map_value(), 0);
        // Takes the key and value off, leaving the map table on top for the next entry.
        lua_rawset(L, -3);
      }
    } else if (field->is_repeated()) {
      int n = r->FieldSize(message, field);
      lua_createtable(L, n, 0);
      for (int k = 0; k < n; ++k) {
        PushValue(L, message, field, k);
        // Protobuf counts elements from 0 and Lua from 1.
        lua_rawseti(L, -2, k + 1);
      }
    } else if ((field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE || field->real_containing_oneof()) &&
               !r->HasField(message, field)) {
      // Absent submessages and unset oneof members get no key, so a script reads nil. Other unset
      // scalars fall through to their default, such as 0 for an int32. That includes proto3
      // `optional` ones, whose synthetic oneof real_containing_oneof does not report.
      continue;
    } else {
      PushValue(L, message, field, 0);
    }
    lua_setfield(L, -2, field->name().c_str());  // a fresh table: no metamethod
  }
}

}  // namespace engine::lua::pbc
