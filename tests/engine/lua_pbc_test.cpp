// The "pbc" module: a descriptor set built in code, round trips and bad input.
#include <gmock/gmock.h>
#include <google/protobuf/descriptor.pb.h>

#include "engine/lua/pbc/pbc.h"
#include "lua_test_support.h"

namespace engine::lua {
namespace {

using ::testing::HasSubstr;
namespace gp = google::protobuf;

// package game; enum Side { LEFT = 0; RIGHT = 1; }
// message Unit { int32 id = 1; int64 power = 2; uint64 big = 3; string name = 4; bytes blob = 5; Side side = 6; }
// message Node { Node next = 1; }
// message Team { repeated Unit units = 1; Unit leader = 2; repeated int32 scores = 3; map<string, int32> tags = 4; bool mirror = 5; }
// and, in proto2 "legacy.proto": package legacy; enum Mode { OFF = 0; } message Old { optional Mode mode = 1; }
std::string DescriptorSet() {
  // The schema is put together from descriptor messages, so the tests need neither a protoc run
  // nor a file on disk. It must be kept in step with the listing above, which the tests are
  // written against.
  gp::FileDescriptorProto file;
  file.set_name("game.proto");
  file.set_package("game");
  // The syntax decides how enums behave: Side is open under proto3, while Mode in the proto2 file
  // below is closed.
  file.set_syntax("proto3");
  auto* side = file.add_enum_type();
  side->set_name("Side");
  // proto3 requires the first enum value to be zero, so LEFT is also what an unset side decodes
  // to.
  for (auto [name, number] : {std::pair{"LEFT", 0}, std::pair{"RIGHT", 1}}) {
    auto* v = side->add_value();
    v->set_name(name);
    v->set_number(number);
  }
  using F = gp::FieldDescriptorProto;
  // typeName is needed for message and enum fields only. Its leading dot marks a fully qualified
  // name, which is looked up as it stands and not relative to the enclosing message.
  auto field = [](gp::DescriptorProto* m, const char* name, int number, F::Type type, bool repeated = false,
                  const char* typeName = nullptr) {
    auto* f = m->add_field();
    f->set_name(name);
    f->set_number(number);
    f->set_type(type);
    f->set_label(repeated ? F::LABEL_REPEATED : F::LABEL_OPTIONAL);
    if (typeName) f->set_type_name(typeName);
  };
  auto* unit = file.add_message_type();
  unit->set_name("Unit");
  field(unit, "id", 1, F::TYPE_INT32);
  field(unit, "power", 2, F::TYPE_INT64);
  field(unit, "big", 3, F::TYPE_UINT64);
  field(unit, "name", 4, F::TYPE_STRING);
  field(unit, "blob", 5, F::TYPE_BYTES);
  field(unit, "side", 6, F::TYPE_ENUM, false, ".game.Side");
  auto* team = file.add_message_type();
  team->set_name("Team");
  field(team, "units", 1, F::TYPE_MESSAGE, true, ".game.Unit");
  field(team, "leader", 2, F::TYPE_MESSAGE, false, ".game.Unit");
  field(team, "scores", 3, F::TYPE_INT32, true);
  // A map is a repeated field of entry messages, each with key = 1 and value = 2. The entry type's
  // name has to follow from the field's, tags giving TagsEntry.
  field(team, "tags", 4, F::TYPE_MESSAGE, true, ".game.Team.TagsEntry");
  field(team, "mirror", 5, F::TYPE_BOOL);
  auto* entry = team->add_nested_type();
  entry->set_name("TagsEntry");
  // Without this option tags would be an ordinary list of messages and not a map.
  entry->mutable_options()->set_map_entry(true);
  field(entry, "key", 1, F::TYPE_STRING);
  field(entry, "value", 2, F::TYPE_INT32);
  // A message that holds its own type, which lets a test nest without end.
  auto* node = file.add_message_type();
  node->set_name("Node");
  field(node, "next", 1, F::TYPE_MESSAGE, false, ".game.Node");
  gp::FileDescriptorProto legacy;
  legacy.set_name("legacy.proto");
  legacy.set_package("legacy");
  legacy.set_syntax("proto2");
  auto* mode = legacy.add_enum_type();
  mode->set_name("Mode");
  mode->add_value()->set_name("OFF");
  mode->mutable_value(0)->set_number(0);
  auto* old = legacy.add_message_type();
  old->set_name("Old");
  field(old, "mode", 1, F::TYPE_ENUM, false, ".legacy.Mode");
  gp::FileDescriptorSet set;
  *set.add_file() = file;
  *set.add_file() = legacy;
  return set.SerializeAsString();
}

class Pbc : public quill::test::LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    // The module has to be registered before the chunk below can require it.
    RegisterPbc(host);
    std::string set = DescriptorSet();
    // Pushed with its length, because serialized bytes may hold zeros and a C string would end at
    // the first.
    lua_pushlstring(host.state(), set.data(), set.size());
    lua_setglobal(host.state(), "descriptors");
    // The set is registered twice on purpose: repeating an identical registration must not raise,
    // or Run would fail here for every test.
    Run("pbc = require('pbc'); pbc.register(descriptors); pbc.register(descriptors)");
  }
};

// The values sit where a lossy conversion would show. 9007199254740993 is 2^53 + 1, which a double
// would round to ...992. 18446744073709551615 is the largest uint64, beyond Lua's signed integers,
// so it travels as a string. The blob starts with a zero byte. An enum is accepted by name or by
// number and comes back as its name.
TEST_F(Pbc, RoundTripWithNestedMessagesRepeatedFieldsMapsAndWideIntegers) {
  Run(R"(
    local bytes = pbc.encode("game.Team", {
      units = {{id = 1, name = "ann", side = "RIGHT", blob = "\0\1\2"}, {id = 2, power = 9007199254740993, side = 0}},
      leader = {id = 7, big = "18446744073709551615"},
      scores = {3, 1, 4},
      tags = {fast = 1, strong = 2},
      mirror = true,
    })
    t = pbc.decode("game.Team", bytes)
  )");
  // The checks run in Lua because the result is a tree of tables; a failed assert fails the chunk,
  // and Run reports its text. Empty bytes are a valid message: an unset submessage reads as nil, a
  // repeated field as an empty table and a scalar as its default.
  Run(R"(
    assert(#t.units == 2 and t.units[1].name == "ann" and t.units[1].side == "RIGHT", "units")
    assert(t.units[1].blob == "\0\1\2", "bytes")
    assert(t.units[2].power == 9007199254740993 and math.type(t.units[2].power) == "integer", "int64")
    assert(t.units[2].side == "LEFT" and t.units[2].name == "", "defaults")
    assert(t.leader.id == 7 and t.leader.big == "18446744073709551615", "uint64 above the integer range")
    assert(table.concat(t.scores, ",") == "3,1,4", "repeated")
    assert(t.tags.fast == 1 and t.tags.strong == 2, "map")
    assert(t.mirror == true, "bool")
    local empty = pbc.decode("game.Team", "")
    assert(empty.leader == nil and #empty.units == 0 and empty.mirror == false, "empty message")
  )");
}

// The byte 48 is the key of field 6 with wire type 0 (6 * 8 + 0), and 5 is its value. No name
// belongs to 5, so it decodes to the number itself. The number refused below, 4294967301, is 2^32
// + 5: cut to 32 bits it would pass as 5.
TEST_F(Pbc, AnOpenEnumKeepsANumberItDoesNotNameAndEncodesItBack) {
  // game.Unit with side = 5: proto3 enums are open.
  Run(R"(
    u = pbc.decode('game.Unit', '\48\5')
    again = pbc.encode('game.Unit', u)
  )");
  EXPECT_EQ(Global<int>("u.side"), 5);
  EXPECT_EQ(Global<std::string>("again"), std::string("\x30\x05", 2));
  // Open, but still 32 bits wide.
  EXPECT_THAT(Fails("pbc.encode('game.Unit', {side = 4294967301})"), HasSubstr("4294967301 is out of range"));
  // A proto2 enum is closed: only the numbers it names.
  EXPECT_THAT(Fails("pbc.encode('legacy.Old', {mode = 5})"), HasSubstr("5 is not a value of legacy.Mode"));
  // The closed enum still encodes the name it has; Run fails the test if this raises.
  Run("ok = pbc.encode('legacy.Old', {mode = 'OFF'})");
}

TEST_F(Pbc, BadInputRaisesClearErrors) {
  // Used by the truncated case below. With id first, the bytes are 8, 1, 34, 1, 120; without the
  // last one, field 4 announces one byte and none follows.
  Run("good = pbc.encode('game.Unit', {id = 1, name = 'x'})");
  // 2^40 is a float in Lua but has an integer value, so it gets past the integer check that stops
  // 1.5 and fails on its range. The table that contains itself would be followed for ever without
  // the depth limit. Three bytes of 255 begin a varint that never ends, as each says that another
  // follows.
  struct Case {
    const char* chunk;
    const char* message;
  } cases[] = {
      {"pbc.encode('game.Nope', {})", "pbc: unknown message type 'game.Nope' (register its descriptor set first)"},
      {"pbc.encode('game.Unit', {id = 'one'})", "pbc: field 'game.Unit.id': integer expected, got string"},
      {"pbc.encode('game.Unit', {id = 1.5})", "field 'game.Unit.id': integer expected, got number"},
      {"pbc.encode('game.Unit', {id = 2^40})", "field 'game.Unit.id': 1099511627776 is out of range"},
      {"pbc.encode('game.Unit', {side = 'UP'})", "'UP' is not a value of game.Side"},
      {"pbc.encode('game.Unit', {color = 1})", "pbc: game.Unit has no field 'color'"},
      {"pbc.encode('game.Team', {units = 5})", "field 'game.Team.units': sequence expected, got number"},
      {"pbc.encode('game.Unit', 'x')", "pbc.encode: table expected for game.Unit, got string"},
      {"local t = {}; t.next = t; pbc.encode('game.Node', t)", "nests deeper than 64 messages"},
      {"pbc.decode('game.Team', '\\255\\255\\255')", "pbc.decode: malformed bytes for game.Team"},
      {"pbc.decode('game.Team', good:sub(1, #good - 1))", "pbc.decode: malformed bytes for game.Team"},
      {"pbc.register('not a descriptor set \\255')", "pbc.register: the bytes are not a serialized FileDescriptorSet"},
  };
  for (const Case& c : cases) EXPECT_THAT(Fails(c.chunk), HasSubstr(c.message)) << c.chunk;
}

TEST_F(Pbc, ADescriptorWithAMissingDependencyIsRefused) {
  gp::FileDescriptorProto file;
  file.set_name("needs.proto");
  // Nothing registers absent.proto, so the file cannot be linked. The error has to name the file
  // that was refused, and the module must still be there afterwards.
  file.add_dependency("absent.proto");
  gp::FileDescriptorSet set;
  *set.add_file() = file;
  std::string bytes = set.SerializeAsString();
  lua_pushlstring(host.state(), bytes.data(), bytes.size());
  lua_setglobal(host.state(), "broken");
  EXPECT_THAT(Fails("pbc.register(broken)"), HasSubstr("pbc.register: needs.proto"));
  EXPECT_TRUE(host.HasModule("pbc"));
}

}  // namespace
}  // namespace engine::lua
