// The binding conventions, on small classes of the test's own.
#include <gmock/gmock.h>

#include <cstring>

#include "engine/lua/api_dump.h"
#include "engine/lua/bind.h"
#include "lua_test_support.h"

namespace engine::lua {
namespace {

using ::testing::HasSubstr;

struct Shape {
  // Square and Circle are bound without an Area of their own, so a script's s:Area() goes through
  // Shape's binding and reaches the override by virtual dispatch.
  virtual ~Shape() = default;
  std::string label = "shape";
  virtual double Area() const { return 0; }
};
// Counts its live instances, which lets the collector tests tell from C++ whether Lua has freed
// the copies it owned.
struct Square : Shape {
  explicit Square(double side = 1) : side(side) { ++alive; }
  // A copy has to be counted as well, because its destructor lowers alive; with the implicit copy
  // constructor the count would drift below zero.
  Square(const Square& other) : Shape(other), side(other.side) { ++alive; }
  ~Square() override { --alive; }
  // Shared by the whole test process, so the exact counts expected after a collection hold only
  // while no Square from an earlier test is still alive.
  static inline int alive = 0;
  double side;
  double Area() const override { return side * side; }
};
struct Circle : Shape {
  double radius = 1;
  // The factor 3 keeps areas whole for whole radii, so expected values can be worked out by hand:
  // radius 1 gives 3 and radius 2 gives 12.
  double Area() const override { return 3 * radius * radius; }
};
struct Lookup {
  std::map<std::string, int> entries{{"a", 1}, {"b", 2}};
  // The two Out parameters become extra results in Lua, not arguments. On a miss, value is left
  // unwritten and the script reads 0, while note is written on both paths.
  bool TryGet(const std::string& key, Out<int>& value, Out<std::string>& note) const {
    auto it = entries.find(key);
    note.value = it == entries.end() ? "missing" : "found";
    if (it == entries.end()) return false;
    value.value = it->second;
    return true;
  }
};

// Two classes with a method of the same name.
struct Left {
  // Left and Right hold different numbers under the same member name, so a read that lands in the
  // wrong class shows up as 2 instead of 1, or the reverse.
  int n = 1;
};
struct Right {
  int n = 2;
};

class Binding : public quill::test::LuaTest {
 protected:
  // Registers the test classes anew for each test. Shape comes before Square and Circle, which
  // name it as their base, and the base SetUp runs before anything is bound on host.
  void SetUp() override {
    LuaTest::SetUp();
    // label is bound by member pointer and can be written; kind has a getter alone, which makes it
    // read-only. Errors about either name Shape, even when the object is a Square.
    ClassBuilder<Shape>(host, "Quill.Net.Simple.Shape")
        .Property("label", &Shape::label)
        .Method("Area", &Shape::Area)
        .Property("kind", [](const Shape&) { return std::string("a shape"); })
        .Enum("Type", {{"left", 0}, {"right", 1}});
    // The single constructor form takes one number. The default argument of the C++ constructor
    // does not appear in the bound signature, which is why the candidates list shows just
    // (number).
    ClassBuilder<Square>(host, "Quill.Net.Simple.Square", Base<Shape>())
        .Constructor<double>()
        .Property("side", &Square::side);
    // Methods only, over a base with properties.
    ClassBuilder<Circle>(host, "Quill.Net.Simple.Circle", Base<Shape>())
        .Constructor<>()
        .Method("Grow", [](Circle& c, double by) { c.radius += by; });
    // Pick has three forms: two take one argument and differ by its type, the third differs by
    // count. Keys, Sum and Echo have one form each, for the tests of calls that fit no form.
    ClassBuilder<Lookup>(host, "Fern.Lookup")
        .Constructor<>()
        .Method("TryGet", &Lookup::TryGet)
        .Method("Pick", [](const Lookup&, int n) { return "integer " + std::to_string(n); })
        .Method("Pick", [](const Lookup&, std::string s) { return "string " + s; })
        .Method("Pick", [](const Lookup&, int a, int b) { return "two " + std::to_string(a + b); })
        .Method("Keys", [](const Lookup& l) {
          std::vector<std::string> keys;
          // std::map iterates in key order, so the list is a, b on every run and the test can
          // compare the joined text.
          for (const auto& [k, v] : l.entries) keys.push_back(k);
          return keys;
        })
        .Method("Entries", [](const Lookup& l) { return l.entries; })
        .Method("Sum", [](const Lookup&, std::vector<int> values, std::optional<int> start) {
          // A missing start counts as 0: Sum({1, 2, 3}) gives 6, and with a start of 10 it gives
          // 16.
          int total = start.value_or(0);
          for (int v : values) total += v;
          return total;
        })
        .Static("Echo", [](std::vector<std::uint8_t> bytes) { return bytes; })
        .Static("TypeOf", [](TypeArg type) { return type.cls->name; });
    // Left and Right share no base, yet both bind n and Name. A lookup remembered for one class
    // and wrongly used for the other would therefore find a plausible member instead of failing.
    ClassBuilder<Left>(host, "Quill.Left").Constructor<>().Property("n", &Left::n).Method("Name", [](const Left&) {
      return std::string("left");
    });
    ClassBuilder<Right>(host, "Quill.Right").Constructor<>().Property("n", &Right::n).Method("Name", [](const Right&) {
      return std::string("right");
    });
  }
};

// How a proxy has been used so far: many method calls, many property reads, or both by turns.
constexpr const char* kUses[] = {
    "",
    "for i = 1, 40 do s:Area() end",
    "for i = 1, 40 do s:Area() end for i = 1, 40 do local _ = s.side end",
    "for i = 1, 40 do s:Area() local _ = s.kind end",
};

// The C++ return value comes first, then value and note in the order they are declared, so one
// call fills three Lua variables.
TEST_F(Binding, OutArgumentsFollowTheResultInDeclarationOrder) {
  Run(R"(
    local l = Fern.Lookup.New()
    ok, value, note = l:TryGet("b")
    missOk, missValue, missNote = l:TryGet("zz")
  )");
  EXPECT_TRUE(Global<bool>("ok"));
  EXPECT_EQ(Global<int>("value"), 2);
  EXPECT_EQ(Global<std::string>("note"), "found");
  EXPECT_FALSE(Global<bool>("missOk"));
  // TryGet returns before it writes value when the key is missing, so this 0 is what an untouched
  // Out<int> delivers. The result is still present, which keeps note in third place.
  EXPECT_EQ(Global<int>("missValue"), 0);
  EXPECT_EQ(Global<std::string>("missNote"), "missing");
}

// Pick(3) and Pick("x") are told apart by type and Pick(1, 2) by count. A boolean fits none of the
// three, so the error has to list what was passed and what would have been accepted.
TEST_F(Binding, OverloadsByCountAndTypeAndTheErrorNamesTheRejectedCall) {
  Run(R"(
    local l = Fern.Lookup.New()
    a, b, c = l:Pick(3), l:Pick("x"), l:Pick(1, 2)
  )");
  EXPECT_EQ(Global<std::string>("a"), "integer 3");
  EXPECT_EQ(Global<std::string>("b"), "string x");
  EXPECT_EQ(Global<std::string>("c"), "two 3");
  std::string error = Fails("Fern.Lookup.New():Pick(true)");
  EXPECT_THAT(error, HasSubstr("no overload of 'Fern.Lookup.Pick' takes (boolean)"));
  EXPECT_THAT(error, HasSubstr("candidates: (integer), (string), (integer, integer)"));
  EXPECT_THAT(error, HasSubstr("test:1:"));  // the script's own line
}

// Even with a single form, a surplus or missing argument is an error, not something dropped or
// filled with nil. Optional parameters are the exception: Sum accepts one or two arguments but
// neither none nor three.
TEST_F(Binding, AFunctionOfOneFormRejectsAnotherArgumentCountByName) {
  struct Case {
    const char* chunk;
    const char* message;
  } cases[] = {
      {"Fern.Lookup.New():Keys(1)", "no overload of 'Fern.Lookup.Keys' takes (number); candidates: ()"},
      {"Fern.Lookup.New():Sum()", "no overload of 'Fern.Lookup.Sum' takes (); candidates: ({integer}, integer?)"},
      {"Fern.Lookup.New():Sum({1}, 2, 3)", "no overload of 'Fern.Lookup.Sum' takes (table, number, number)"},
      {"Fern.Lookup.Echo()", "no overload of 'Fern.Lookup.Echo' takes (); candidates: (string (bytes))"},
      {"Fern.Lookup.Echo('a', 'b')", "no overload of 'Fern.Lookup.Echo' takes (string, string)"},
      {"Quill.Net.Simple.Square.New(1, 2)", "no overload of 'Quill.Net.Simple.Square.New' takes (number, number); candidates: (number)"},
      // The self check comes before the count.
      {"local l = Fern.Lookup.New(); l.Keys(1, 2)", "Fern.Lookup.Keys needs a Fern.Lookup as self, got number"},
  };
  for (const Case& c : cases) EXPECT_THAT(Fails(c.chunk), HasSubstr(c.message)) << c.chunk;
}

TEST_F(Binding, AFunctionCalledInItsOneFormChoosesAmongTheFormsAddedLater) {
  // The forty calls come while Grow still has one form, so whatever the proxy has remembered about
  // the method dates from before the second form. They take the radius from 1 to 41.
  Run("c = Quill.Net.Simple.Circle.New() for i = 1, 40 do c:Grow(1) end");
  // Adds a string form to Grow beside the number form while c is alive. The string's length is the
  // growth, so the result shows which form ran.
  const Extension<Circle> byName("GrowByName", [](ExtensionBuilder<Circle>& ext) {
    ext.Method("Grow", [](Circle& c, const std::string& by) { c.radius += static_cast<double>(by.size()); });
  });
  ApplyExtensions(host);
  Run("c:Grow('abc') c:Grow(2) area = c:Area()");
  // From 41, 'abc' adds its length 3 and the number adds 2, giving radius 46. Had either call
  // picked the wrong form or failed, the area would differ.
  EXPECT_DOUBLE_EQ(Global<double>("area"), 3.0 * 46 * 46);
  EXPECT_THAT(Fails("c:Grow(true)"),
              HasSubstr("no overload of 'Quill.Net.Simple.Circle.Grow' takes (boolean); candidates: (number), (string)"));
}

// Userdata that are not ours, of a proxy's size and smaller, and a light userdata.
int PushStranger(lua_State* L) {
  // The script's first argument picks the kind of userdata: 0 for a block of a proxy's size, 1 for
  // a single byte, anything else for a light userdata.
  switch (lua_tointeger(L, 1)) {
    case 0:
      // The block is filled with non-zero bytes, so code that took it for a Proxy would read
      // meaningless fields instead of harmless-looking zeros.
      std::memset(lua_newuserdata(L, sizeof(Proxy)), 0x51, sizeof(Proxy));
      break;
    case 1:
      *static_cast<char*>(lua_newuserdata(L, 1)) = 'Q';
      break;
    default:
      // A light userdata carries just the pointer, so the object behind it must be static to
      // outlive this call. It is a real Proxy in memory, yet it must still be refused as self.
      static Proxy notRegistered{};
      lua_pushlightuserdata(L, &notRegistered);
  }
  // Tells Lua that the one value on top of the stack is the result.
  return 1;
}

// Tries values that could be mistaken for a proxy by size, address or type. The error must name
// the plain Lua type, which shows that they were turned away before any field was used.
TEST_F(Binding, OnlyOurOwnProxiesPassAsSelf) {
  lua_register(host.state(), "stranger", PushStranger);
  struct Case {
    const char* self;
    const char* got;
  } cases[] = {
      {"stranger(0)", "userdata"}, {"stranger(1)", "userdata"}, {"stranger(2)", "userdata"},
      {"io.stdout", "userdata"},   {"string.rep('x', 32)", "string"}, {"{1, 2, 3}", "table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.self);
    // A method, and a property read through the class's own __index.
    EXPECT_THAT(Fails(std::string("local l = Fern.Lookup.New(); l.Keys(") + c.self + ")"),
                HasSubstr(std::string("Fern.Lookup.Keys needs a Fern.Lookup as self, got ") + c.got));
    // The property is read through Square's __index, but the message asks for a Shape: the self
    // check belongs to the class that declares kind.
    EXPECT_THAT(Fails(std::string("debug.getmetatable(Quill.Net.Simple.Square.New(1)).__index(") + c.self + ", 'kind')"),
                HasSubstr(std::string("Quill.Net.Simple.Shape.kind needs a Quill.Net.Simple.Shape as self, got ") + c.got));
  }
}

// Scripts reach it only through the debug library; it reads the member named by its last
// argument, or nil.
TEST_F(Binding, AnInstanceIndexCalledThroughTheDebugLibraryWithOtherArgumentCountsStaysSafe) {
  // The key is taken from the end of the argument list, so index(s, 1, "side") reads side and
  // ignores the 1. With no arguments, or with s alone, there is no member to name and the answer
  // is nil.
  Run(R"(
    local s = Quill.Net.Simple.Square.New(3)
    local index = debug.getmetatable(s).__index
    none = select("#", index()) .. tostring(index())
    one = tostring(index(s))
    three = index(s, 1, "side")
    method = type(index(s, "nothing", "Area"))
  )");
  // The 1 is the number of results and "nil" is the result itself: even the empty call returns
  // exactly one value.
  EXPECT_EQ(Global<std::string>("none"), "1nil");
  EXPECT_EQ(Global<std::string>("one"), "nil");
  EXPECT_DOUBLE_EQ(Global<double>("three"), 3);
  EXPECT_EQ(Global<std::string>("method"), "function");
}

// Lying in the arena does not make a userdata a proxy. stranger(0) has a proxy's size and lands
// there too, so Holds answers true for it while ToProxy must still answer null. The one-byte
// stranger lies outside.
TEST_F(Binding, ProxiesLiveInTheStatesArenaBesideStrangersOfTheirSize) {
  lua_State* L = host.state();
  lua_register(L, "stranger", PushStranger);
  // These are globals so that the collector cannot free them before the loop looks at their
  // addresses.
  Run("owned, object, sized, small = Quill.Net.Simple.Square.New(1), engine.GameObject.New('g'), stranger(0), stranger(1)");
  const ProxyArena* arena = HostState::Of(L)->proxies;
  ASSERT_NE(arena, nullptr);
  struct Case {
    const char* name;
    bool inArena;
    bool proxy;
  } cases[] = {{"owned", true, true}, {"object", true, true}, {"sized", true, false}, {"small", false, false}};
  for (const Case& c : cases) {
    lua_getglobal(L, c.name);
    EXPECT_EQ(arena->Holds(lua_touserdata(L, -1), sizeof(Proxy)), c.inArena) << c.name;
    EXPECT_EQ(ToProxy(L, -1) != nullptr, c.proxy) << c.name;
    // Without this pop each turn would leave a value on the stack of the shared state.
    lua_pop(L, 1);
  }
}

// Argument numbers leave self out: the table given to Sum is #1 and the start value #2. Instance
// methods are not fields of the class table, so Fern.Lookup.Keys is nil and a wrong self has to be
// tried with a method taken from an instance.
TEST_F(Binding, ArgumentErrorsNameTheFunctionAndArgument) {
  struct Case {
    const char* chunk;
    const char* message;
  } cases[] = {
      {"Fern.Lookup.New():Sum({1, 'x'})", "bad argument #1 to 'Fern.Lookup.Sum'"},
      {"Fern.Lookup.New():Sum({1}, 2.5)", "bad argument #2 to 'Fern.Lookup.Sum' (integer (the number has a fraction) expected"},
      {"Fern.Lookup.New().Keys()", "Fern.Lookup.Keys needs a Fern.Lookup as self, got no value (call methods with ':')"},
      {"Fern.Lookup.Keys(Quill.Net.Simple.Square.New(1))", "attempt to call a nil value"},
      {"local l = Fern.Lookup.New(); l.Keys(Quill.Net.Simple.Square.New(1))",
       "Fern.Lookup.Keys needs a Fern.Lookup as self, got Quill.Net.Simple.Square"},
      {"Fern.Lookup.TypeOf('NoSuchClass')", "a class name (no class 'NoSuchClass') expected"},
  };
  for (const Case& c : cases) EXPECT_THAT(Fails(c.chunk), HasSubstr(c.message)) << c.chunk;
}

// Covers conversion in both directions: a vector and a map returned as tables, a table taken as a
// vector, an optional left out and given, and bytes that are not text.
TEST_F(Binding, ContainersBytesAndOptionalArguments) {
  Run(R"(
    local l = Fern.Lookup.New()
    keys = table.concat(l:Keys(), ",")
    local e = l:Entries()
    entries = e.a * 10 + e.b
    sum, sumFrom = l:Sum({1, 2, 3}), l:Sum({1, 2, 3}, 10)
    echoed = Fern.Lookup.Echo("\0\1\255")
  )");
  EXPECT_EQ(Global<std::string>("keys"), "a,b");
  // a is 1 and b is 2, so 1 * 10 + 2 proves in one number that both entries arrived under their
  // own keys.
  EXPECT_EQ(Global<int>("entries"), 12);
  EXPECT_EQ(Global<int>("sum"), 6);
  EXPECT_EQ(Global<int>("sumFrom"), 16);
  // The length has to be given. Built from the literal alone, the expected string would end at its
  // leading zero byte and be empty.
  EXPECT_EQ(Global<std::string>("echoed"), std::string("\0\1\xff", 3));
}

// The same Square is measured before and after side is set, 3 * 3 and then 4 * 4, so the write
// must reach the C++ object and not a Lua-side copy of the field.
TEST_F(Binding, BaseMembersPropertiesAndReadOnlyProperties) {
  Run(R"(
    local s = Quill.Net.Simple.Square.New(3)
    area = s:Area()
    s.label = "renamed"
    label, kind = s.label, s.kind
    s.side = 4
    area2 = s:Area()
    enumRight = Quill.Net.Simple.Shape.Type.right
  )");
  EXPECT_DOUBLE_EQ(Global<double>("area"), 9);
  EXPECT_DOUBLE_EQ(Global<double>("area2"), 16);
  EXPECT_EQ(Global<std::string>("label"), "renamed");
  EXPECT_EQ(Global<std::string>("kind"), "a shape");
  EXPECT_EQ(Global<int>("enumRight"), 1);
  // The declaring class, Shape, is named here, while an unknown property below is reported against
  // the object's own class, Square, as no class declares it.
  EXPECT_THAT(Fails("Quill.Net.Simple.Square.New(1).kind = 'x'"), HasSubstr("'Quill.Net.Simple.Shape.kind' is read-only"));
  EXPECT_THAT(Fails("Quill.Net.Simple.Square.New(1).nothing = 1"),
              HasSubstr("cannot set 'nothing': Quill.Net.Simple.Square has no such property"));
  EXPECT_THAT(Fails("Quill.Net.Simple.Square.New(1).side = 'wide'"),
              HasSubstr("bad value for 'Quill.Net.Simple.Square.side' (number expected, got string)"));
}

// A class with no properties might be looked up by a shorter route than one that has them. Both
// routes must agree: a missing member reads as nil, a method is a function, and base properties
// work.
TEST_F(Binding, MembersReadTheSameWithOrWithoutPropertiesOfTheirOwn) {
  // Fern.Lookup has methods only; Circle adds methods only to a base with properties.
  Run(R"(
    local l = Fern.Lookup.New()
    lookupMissing = l.nothing
    lookupMethod = type(l.Keys)
    local c = Quill.Net.Simple.Circle.New()
    c:Grow(1)
    c.label = "round"
    circleArea, circleLabel, circleKind, circleMissing = c:Area(), c.label, c.kind, c.nothing
  )");
  EXPECT_TRUE(Global<LuaRef>("lookupMissing").type() == LUA_TNIL);
  EXPECT_EQ(Global<std::string>("lookupMethod"), "function");
  // Grow(1) takes the radius from 1 to 2, and 3 * 2 * 2 is 12.
  EXPECT_DOUBLE_EQ(Global<double>("circleArea"), 12);
  EXPECT_EQ(Global<std::string>("circleLabel"), "round");
  EXPECT_EQ(Global<std::string>("circleKind"), "a shape");
  EXPECT_TRUE(Global<LuaRef>("circleMissing").type() == LUA_TNIL);
  EXPECT_THAT(Fails("Fern.Lookup.New().nothing = 1"), HasSubstr("cannot set 'nothing': Fern.Lookup has no such property"));
  EXPECT_THAT(Fails("Quill.Net.Simple.Circle.New().kind = 'x'"), HasSubstr("'Quill.Net.Simple.Shape.kind' is read-only"));
}

// Repeats one set of reads, writes and failures after each entry of kUses, the first of which is
// empty and stands for a proxy not used before. How a proxy finds its members may change with use;
// the answers may not.
TEST_F(Binding, MembersReadTheSameHoweverTheProxyHasBeenUsed) {
  for (const char* use : kUses) {
    SCOPED_TRACE(use);
    // s is a global, so the chunks run later in this turn, including the failing ones, work on the
    // same proxy with the same past.
    Run(std::string("s = Quill.Net.Simple.Square.New(3) ") + use + R"(
      area, method, missing, mt = s:Area(), type(s.Area), s.nothing, getmetatable(s)
      s.side = 2
      s.label = "again"
      side, label, kind, text = s.side, s.label, s.kind, tostring(s)
    )");
    EXPECT_DOUBLE_EQ(Global<double>("area"), 9);
    EXPECT_EQ(Global<std::string>("method"), "function");
    EXPECT_TRUE(Global<LuaRef>("missing").type() == LUA_TNIL);
    // A script that asks for the metatable gets the class name, not the table. This is why tests
    // that need __index go through debug.getmetatable.
    EXPECT_EQ(Global<std::string>("mt"), "Quill.Net.Simple.Square");
    EXPECT_DOUBLE_EQ(Global<double>("side"), 2);
    EXPECT_EQ(Global<std::string>("label"), "again");
    EXPECT_EQ(Global<std::string>("kind"), "a shape");
    EXPECT_THAT(Global<std::string>("text"), HasSubstr("Quill.Net.Simple.Square: "));
    EXPECT_THAT(Fails("s.kind = 'x'"), HasSubstr("'Quill.Net.Simple.Shape.kind' is read-only"));
    EXPECT_THAT(Fails("s.nothing = 1"), HasSubstr("cannot set 'nothing': Quill.Net.Simple.Square has no such property"));
    // Area exists, but as a method, and methods cannot be assigned on an instance; the message is
    // the one for an unknown property.
    EXPECT_THAT(Fails("s.Area = 1"), HasSubstr("cannot set 'Area': Quill.Net.Simple.Square has no such property"));
    EXPECT_THAT(Fails("s.side = 'wide'"), HasSubstr("bad value for 'Quill.Net.Simple.Square.side' (number expected, got string)"));
    // Repeated misses with string, number and boolean keys must stay nil, as a remembered miss
    // could otherwise turn into a wrong hit.
    Run("for i = 1, 40 do assert(s.nothing == nil and s[1] == nil and s[true] == nil) end");
  }
}

// Classes with equally named methods take turns in one loop, the case where a method remembered by
// name alone would be called on the wrong class.
TEST_F(Binding, AMethodFoundThroughOneProxyAnswersForItsOwnClassOnly) {
  // Each pair of answers becomes a key of names, so one mix-up in forty turns adds a second key.
  // The final line joins the first two keys, and exactly "leftright" means there was just one.
  Run(R"(
    local a, b, c, s = Quill.Left.New(), Quill.Right.New(), Quill.Net.Simple.Circle.New(), Quill.Net.Simple.Square.New(2)
    names, areas = {}, 0
    for i = 1, 40 do
      names[a:Name() .. b:Name()] = true
      areas = areas + c:Area() + s:Area()
    end
    names = next(names) .. (next(names, next(names)) or "")
    wrongSelf = select(2, pcall(a.Name, b))
  )");
  EXPECT_EQ(Global<std::string>("names"), "leftright");
  // Each turn adds 3 for the Circle of radius 1 and 4 for the Square of side 2, 280 in total.
  EXPECT_DOUBLE_EQ(Global<double>("areas"), 40 * (3 + 4));
  EXPECT_THAT(Global<std::string>("wrongSelf"), HasSubstr("Quill.Left.Name needs a Quill.Left as self, got Quill.Right"));
}

// Through the debug library one class's __index may be handed another class's instance: it
// reads its own class's members and refuses the stranger as self, also once two classes of the
// state bind one native type.
TEST_F(Binding, AnInstanceIndexAnswersForItsOwnClassWhicheverInstanceItIsGiven) {
  struct Case {
    const char* index;
    const char* instance;
    const char* read;  // the value read, or the error
  };
  // Runs __index of one instance's metatable on another instance. pcall puts either the value or
  // the error text in read, so one comparison serves both outcomes.
  auto check = [&](std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.index) + " with " + c.instance);
      Run(std::string("ok, read = pcall(debug.getmetatable(") + c.index + ").__index, " + c.instance + ", 'n') read = tostring(read)");
      EXPECT_THAT(Global<std::string>("read"), HasSubstr(c.read));
    }
  };
  Run("left, right = Quill.Left.New(), Quill.Right.New()");
  check({{"left", "left", "1"},
         {"right", "right", "2"},
         {"left", "right", "Quill.Left.n needs a Quill.Left as self, got Quill.Right"},
         {"right", "left", "Quill.Right.n needs a Quill.Right as self, got Quill.Left"}});
  // A second script class over the same C++ type. From here on the native type cannot tell the two
  // apart, so refusing the stranger has to depend on the script class.
  ClassBuilder<Left>(host, "Quill.OtherLeft").Constructor<>().Property("n", &Left::n);
  // Setting n to 3 separates this object from left, whose n is still 1.
  Run("other = Quill.OtherLeft.New() other.n = 3");
  check({{"left", "left", "1"},
         {"other", "other", "3"},
         {"left", "other", "Quill.Left.n needs a Quill.Left as self, got Quill.OtherLeft"},
         {"other", "left", "Quill.OtherLeft.n needs a Quill.OtherLeft as self, got Quill.Left"}});
}

// Keyed and Numbered hold the same value, so differences between their expected columns come from
// the names bound on them, not from their data.
struct Keyed {
  int n = 7;
};
struct Numbered {
  int n = 7;
};

// A key reads the member it names, whatever its type or length: also in a class with members
// named like the text of a number, and where a method took a property's name.
TEST_F(Binding, AKeyReadsTheMemberItNamesWhateverItsTypeOrLength) {
  // At 49 characters this is past Lua's default limit of 40 for interned strings. Equal long
  // strings may be separate objects, so a lookup that compares addresses would miss this name.
  constexpr const char* kLong = "aPropertyWhoseNameIsLongerThanAnyStringLuaInterns";
  // shadowed is bound first as a property and then as a method. The later binding wins, so reading
  // it yields a function and never the property's 1.
  ClassBuilder<Keyed>(host, "Quill.Keyed")
      .Constructor<>()
      .Method("Touch", [](const Keyed&) {})
      .Property("n", &Keyed::n)
      .Property(kLong, [](const Keyed& k) { return k.n; })
      .Property("shadowed", [](const Keyed&) { return 1; })
      .Method("shadowed", [](const Keyed&) { return 2; });
  // "1" and "inf" are the texts Lua numbers may turn into. A lookup that converted its key to a
  // string would answer [1] with "one" and [math.huge] with "infinite", where nil is right.
  ClassBuilder<Numbered>(host, "Quill.Numbered")
      .Constructor<>()
      .Method("Touch", [](const Numbered&) {})
      .Property("n", &Numbered::n)
      .Property("1", [](const Numbered&) { return std::string("one"); })
      .Property("inf", [](const Numbered&) { return std::string("infinite"); });
  struct Case {
    // A std::string, because the entry for kLong is joined at run time and a plain pointer to that
    // temporary would dangle.
    std::string key;
    const char* keyed;  // what a Quill.Keyed reads, "method" for a function
    const char* numbered;
  } cases[] = {
      {".n", "7", "7"},           {"[1]", "nil", "nil"},          {"[1.5]", "nil", "nil"},
      {"[math.huge]", "nil", "nil"}, {"[0/0]", "nil", "nil"},     {"[true]", "nil", "nil"},
      {"['1']", "nil", "one"},    {".inf", "nil", "infinite"},    {std::string(".") + kLong, "7", "nil"},
      {".shadowed", "method", "nil"}, {".nothing", "nil", "nil"},
  };
  // Read fresh, and after enough method calls to give the proxy a metatable of its own.
  for (const char* use : {"", "for i = 1, 40 do x:Touch() end"}) {
    for (const Case& c : cases) {
      for (auto [cls, expected] : {std::pair{"Quill.Keyed", c.keyed}, std::pair{"Quill.Numbered", c.numbered}}) {
        SCOPED_TRACE(std::string(cls) + c.key + " after '" + use + "'");
        // The read is repeated forty times and the last value kept, so an answer that changes once
        // the key has been seen is caught. NaN belongs in the list because Lua lets it be read as
        // a key but raises an error when it is stored as one.
        Run(std::string("x = ") + cls + ".New() " + use + " for i = 1, 40 do v = x" + c.key +
            " end read = type(v) == 'function' and 'method' or tostring(v)");
        EXPECT_EQ(Global<std::string>("read"), expected);
      }
    }
  }
}

// c has called the Area inherited from Shape forty times when Circle gains its own. The old proxy
// has to notice at its next call, not just proxies made afterwards, and must not slip back in
// later calls.
TEST_F(Binding, AMethodReplacedAfterProxiesFoundItAnswersInItsNewForm) {
  Run("c = Quill.Net.Simple.Circle.New() for i = 1, 40 do before = c:Area() end");
  const Extension<Circle> flat("FlatCircle", [](ExtensionBuilder<Circle>& ext) {
    ext.Method("Area", [](const Circle&) { return 42.0; });
  });
  ApplyExtensions(host);
  Run("after, fresh = c:Area(), Quill.Net.Simple.Circle.New():Area() for i = 1, 40 do again = c:Area() end");
  EXPECT_DOUBLE_EQ(Global<double>("before"), 3);
  EXPECT_DOUBLE_EQ(Global<double>("after"), 42);
  EXPECT_DOUBLE_EQ(Global<double>("fresh"), 42);
  EXPECT_DOUBLE_EQ(Global<double>("again"), 42);
}

// TypeOf accepts the class table, the full dotted name or the last part alone, and all three lead
// to the same class record with its full name.
TEST_F(Binding, NestedGlobalNamesShareTheirTablesAndTypeArguments) {
  Run(R"(
    sameTable = rawequal(Quill.Net.Simple, Quill.Net.Simple)
    byTable = Fern.Lookup.TypeOf(Quill.Net.Simple.Square)
    byName = Fern.Lookup.TypeOf("Square")
    byFullName = Fern.Lookup.TypeOf("Fern.Lookup")
  )");
  EXPECT_TRUE(Global<bool>("sameTable"));
  EXPECT_TRUE(Global<LuaRef>("Quill.Net.Simple.Shape").valid());
  EXPECT_EQ(Global<std::string>("byTable"), "Quill.Net.Simple.Square");
  EXPECT_EQ(Global<std::string>("byName"), "Quill.Net.Simple.Square");
  EXPECT_EQ(Global<std::string>("byFullName"), "Fern.Lookup");
}

TEST_F(Binding, OwnedCopiesAreFreedByTheCollector) {
  // kept is global and stays reachable; the thousand others lose their last reference at the end
  // of their loop turn.
  Run("kept = Quill.Net.Simple.Square.New(1); for i = 1, 1000 do local s = Quill.Net.Simple.Square.New(i) end");
  host.FullGc();
  EXPECT_EQ(Square::alive, 1);
  // Closing the state also destroys what is still reachable, so the count falls from 1 to 0
  // without a further collection.
  host.Close();
  EXPECT_EQ(Square::alive, 0);
}

// What a proxy gains through use, such as a metatable of its own, must not keep it alive. Since s
// is local here and nothing is kept, the count must return to 0 after each kind of use.
TEST_F(Binding, OwnedCopiesUsedForMethodCallsAreFreedByTheCollectorToo) {
  for (const char* use : kUses) {
    SCOPED_TRACE(use);
    Run(std::string("for k = 1, 100 do local s = Quill.Net.Simple.Square.New(k) ") + use + " end");
    host.FullGc();
    EXPECT_EQ(Square::alive, 0);
  }
}

// The dump shows signatures as a script sees them: TryGet takes one string, and its two Out
// parameters appear after the boolean result. timeScale comes from the engine's own bindings, so
// the dump covers more than this test's classes.
TEST_F(Binding, ApiDumpListsClassesMembersAndKinds) {
  std::string dump = DumpApi(host);
  EXPECT_THAT(dump, HasSubstr("## Quill.Net.Simple.Square\n\nBase: Quill.Net.Simple.Shape"));
  EXPECT_THAT(dump, HasSubstr("| TryGet | method | `obj:TryGet(string) -> boolean, integer, string` |"));
  EXPECT_THAT(dump, HasSubstr("| kind | read-only property | `obj.kind` | string |"));
  EXPECT_THAT(dump, HasSubstr("| New | constructor | `Fern.Lookup.New()"));
  EXPECT_THAT(dump, HasSubstr("| Type | enum | `Quill.Net.Simple.Shape.Type` | left = 0, right = 1 |"));
  EXPECT_THAT(dump, HasSubstr("| timeScale | static property | `engine.Time.timeScale` | number |"));
}

}  // namespace
}  // namespace engine::lua
