// Host objects in Lua: identity, destruction, the engine classes and value types.
#include <gmock/gmock.h>

#include "engine/lua/bind.h"
#include "engine/app/application.h"
#include "engine/loop/time.h"
#include "engine/loop/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"
#include "engine/object/transform.h"
#include "lua_test_support.h"

namespace engine::lua {
namespace {

using ::testing::HasSubstr;

// A component with one plain counter, enough to show that a script's call reaches the C++ object
// and that two lookups give the same one.
class Counter : public Behaviour {
 public:
  int hits = 0;
};

class LuaObjects : public quill::test::LuaTest {
 protected:
  // LuaTest::SetUp() has to come first: it binds the engine classes to the host, and the binding
  // of Counter names Behaviour as its base.
  void SetUp() override {
    LuaTest::SetUp();
    // The type is made known twice under one name: here for AddComponent and GetComponent to find,
    // and through ClassBuilder for the members scripts may use on it.
    ComponentTypes::Register<Counter>("Quill.Counter");
    ClassBuilder<Counter>(host, "Quill.Counter", Base<Behaviour>())
        .Property("hits", [](const Counter& c) { return c.hits; })
        .Method("Hit", [](Counter& c) { return ++c.hits; });
    // Lets a script put IsNull to its first argument. The 1 returned to Lua is the number of
    // results left on the stack.
    lua_register(host.state(), "isnull", [](lua_State* L) {
      lua_pushboolean(L, IsNull(L, 1));
      return 1;
    });
  }
};

// The script reaches one object by two routes, Find and transform.gameObject. Both rawequal and
// table keys ignore an __eq metamethod, so the two checks hold only if the very same userdata is
// pushed each time; a second proxy that merely compared equal would fail them.
TEST_F(LuaObjects, OneUserdataPerObjectSoEqualityAndTableKeysWork) {
  GameObject* go = GameObject::Create("hero");
  Run(R"(
    local a = engine.GameObject.Find("hero")
    local b = a.transform.gameObject
    same = rawequal(a, b)
    local set = {[a] = 1}
    found = set[b]
  )");
  EXPECT_TRUE(Global<bool>("same"));
  EXPECT_EQ(Global<int>("found"), 1);
  EXPECT_EQ(Global<GameObject*>("a"), nullptr);  // locals stay in the chunk
  EXPECT_EQ(host.DoString("return engine.GameObject.Find('hero')").values.size(), 1u);
  (void)go;
}

// go and tr are globals because the chunks below use them again after the object is gone.
// DestroyImmediate takes effect within the call, so isnull on the next line already answers true,
// for the transform as well as for its game object.
TEST_F(LuaObjects, ADestroyedObjectTestsAsNullAndItsUseRaisesAClearError) {
  Run(R"(
    go = engine.GameObject.New("doomed")
    tr = go.transform
    nullBefore = isnull(go)
    engine.Object.DestroyImmediate(go)
    nullAfter, trNull, nilNull = isnull(go), isnull(tr), isnull(nil)
    text = tostring(go)
  )");
  EXPECT_FALSE(Global<bool>("nullBefore"));
  EXPECT_TRUE(Global<bool>("nullAfter"));
  EXPECT_TRUE(Global<bool>("trNull"));
  EXPECT_TRUE(Global<bool>("nilNull"));
  // tostring is the exception among the uses of a dead object: it answers with a text and raises
  // nothing.
  EXPECT_EQ(Global<std::string>("text"), "destroyed engine.GameObject");
  // The message names the class that declares the member, not the class of the object: go is a
  // GameObject, yet reading its name reports engine.Object.
  struct Case {
    const char* chunk;
    const char* message;
  } cases[] = {
      {"go:SetActive(false)", "engine.GameObject.SetActive: the engine.GameObject has been destroyed"},
      {"return go.name", "engine.Object.name: the engine.Object has been destroyed"},
      {"tr.position = engine.Vector3.zero", "engine.Transform.position: the engine.Transform has been destroyed"},
  };
  for (const Case& c : cases) EXPECT_THAT(Fails(c.chunk), HasSubstr(c.message)) << c.chunk;
  // Passing a destroyed object reads as nil.
  Run("engine.Object.Destroy(go)");
}

// The error must not depend on what the proxy went through while its object lived. The three
// scripts repeat method calls alone, method calls and then property reads, and the two in turn, 40
// times each, before the object is destroyed.
TEST_F(LuaObjects, ADestroyedObjectRaisesHoweverItsProxyHasBeenUsed) {
  const char* uses[] = {
      "for i = 1, 40 do go:SetActive(true) end",
      "for i = 1, 40 do go:SetActive(true) end for i = 1, 40 do local _ = go.name end",
      "for i = 1, 40 do go:SetActive(true) local _ = go.name end",
  };
  for (const char* use : uses) {
    // The same lines run for each script, so a failure needs the trace to tell which one was at
    // work.
    SCOPED_TRACE(use);
    // rawequal has to run before DestroyImmediate, since go.transform would raise afterwards. Each
    // round replaces the global go with a new object.
    Run(std::string("go = engine.GameObject.New('doomed') ") + use +
        " same = rawequal(go, go.transform.gameObject) engine.Object.DestroyImmediate(go)");
    EXPECT_TRUE(Global<bool>("same"));
    EXPECT_THAT(Fails("go:SetActive(false)"), HasSubstr("engine.GameObject.SetActive: the engine.GameObject has been destroyed"));
    EXPECT_THAT(Fails("return go.name"), HasSubstr("engine.Object.name: the engine.Object has been destroyed"));
    Run("text = tostring(go)");
    EXPECT_EQ(Global<std::string>("text"), "destroyed engine.GameObject");
  }
}

// The child gets its local position (1, 2, 3) under a root at the origin, and then the root moves
// to (10, 0, 0). The child's world position must follow to (11, 2, 3), which shows that it is
// worked out from the parent. Lists handed to scripts count from 1, hence children[1] for the
// first child.
TEST_F(LuaObjects, GameObjectAndTransformThroughScripts) {
  Run(R"(
    local root = engine.GameObject.New("root")
    local child = engine.GameObject.New("child")
    child.transform:SetParent(root.transform, false)
    child.transform.localPosition = engine.Vector3.New(1, 2, 3)
    root.transform.position = engine.Vector3.New(10, 0, 0)
    world = child.transform.position
    found = root.transform:Find("child") == child.transform
    foundGo = root:Find("child") == child
    count = root.transform.childCount
    firstChild = root.transform.children[1] == child.transform
    child:SetActive(false)
    active, activeFlag = child.activeSelf, child.active
    root.name = "renamed"
    name = root.name
    root.layer = 5
    layer = root.layer
    id = root:GetInstanceID()
  )");
  Vector3 world = Global<Vector3>("world");
  EXPECT_TRUE(Approximately(world, Vector3(11, 2, 3)));
  EXPECT_TRUE(Global<bool>("found"));
  EXPECT_TRUE(Global<bool>("foundGo"));
  EXPECT_EQ(Global<int>("count"), 1);
  EXPECT_TRUE(Global<bool>("firstChild"));
  EXPECT_FALSE(Global<bool>("active"));
  EXPECT_FALSE(Global<bool>("activeFlag"));
  EXPECT_EQ(Global<std::string>("name"), "renamed");
  EXPECT_EQ(Global<int>("layer"), 5);
  // Finding the object by its new name shows that the script's rename reached the C++ side. The
  // check is an ASSERT because the next one dereferences the pointer.
  GameObject* root = GameObject::FindInScenes("renamed");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Global<int>("id"), root->GetInstanceID());
}

// A component type may be given as its class table, its short name or its full name, and the
// script uses all three forms.
TEST_F(LuaObjects, ComponentsByRegisteredTypeName) {
  Run(R"(
    local go = engine.GameObject.New("holder")
    local c = go:AddComponent(Quill.Counter)
    c:Hit(); c:Hit()
    again = go:GetComponent("Counter"):Hit()
    sameComponent = go:GetComponent(Quill.Counter) == c
    transformByName = go:GetComponent("engine.Transform") == go.transform
    enabled = c.enabled
    c.enabled = false
    disabled = not c.enabled
    local ui = engine.GameObject.New("ui")
    rect = ui:AddComponent("RectTransform")
    rect.sizeDelta = engine.Vector2.New(40, 20)
    size = rect.rect.width
    isRect = ui.transform == rect
  )");
  // Two hits through c and a third through what GetComponent returned make 3 only if both are the
  // same component.
  EXPECT_EQ(Global<int>("again"), 3);
  EXPECT_TRUE(Global<bool>("sameComponent"));
  EXPECT_TRUE(Global<bool>("transformByName"));
  EXPECT_TRUE(Global<bool>("enabled"));
  EXPECT_TRUE(Global<bool>("disabled"));
  EXPECT_FLOAT_EQ(Global<float>("size"), 40);
  // Adding a RectTransform also changes what ui.transform answers: from then on it is the new
  // component.
  EXPECT_TRUE(Global<bool>("isRect"));
  EXPECT_THAT(Fails("engine.GameObject.New('x'):AddComponent('Nothing')"), HasSubstr("no component type 'Nothing'"));
  // Unlike 'Nothing', this type is known and still refused, so the two errors have to stay
  // distinct.
  EXPECT_THAT(Fails("engine.GameObject.New('x'):AddComponent(engine.Transform)"),
              HasSubstr("a engine.Transform cannot be added by scripts"));
}

// The terms are joined with "and", so one false comparison makes the whole result false. Arguments
// left out get defaults: 1 for a colour's alpha and a quaternion's w, 0 for a vector's z.
TEST_F(LuaObjects, CallingAValueTypeMakesOneAsNewDoes) {
  Run(R"(
    same = engine.Vector3(1, 2, 3) == engine.Vector3.New(1, 2, 3)
      and engine.Vector2(1, 2) == engine.Vector2.New(1, 2)
      and engine.Color(1, 0, 0).a == 1
      and engine.Quaternion(0, 0, 0).w == 1
      and engine.Rect(1, 2, 3, 4).width == 3
    padded = engine.Vector3(7).z
  )");
  EXPECT_TRUE(Global<bool>("same"));
  EXPECT_EQ(Global<double>("padded"), 0.0);
}

// Reading a value hands the script its own table. Changing z.x must leave V3.zero alone, and
// changing p.x must leave the transform where it was; only assigning the whole value to position
// moves the object.
TEST_F(LuaObjects, ValueTypesArePlainTablesWithOperatorsCopiedAtTheBoundary) {
  Run(R"(
    local V3 = engine.Vector3
    local a, b = V3.New(1, 2, 3), V3.New(4, 5, 6)
    sum, diff, scaled, scaledLeft = a + b, b - a, a * 2, 2 * a
    eq, neq = (a + b == V3.New(5, 7, 9)), (a == b)
    text = tostring(a)
    mag = V3.New(3, 4, 0).magnitude
    local z = V3.zero
    z.x = 5
    zeroStaysZero = V3.zero.x == 0
    local c = engine.Color.New(1, 0, 0)
    colorText, alpha = tostring(c * 0.5), c.a
    local q = engine.Quaternion.Euler(0, 90, 0)
    rotated = q * V3.New(0, 0, 1)
    local go = engine.GameObject.New("v")
    local p = go.transform.position
    p.x = 99
    positionUnchanged = go.transform.position.x == 0
    plainTable = (function() go.transform.position = {x = 1, y = 2}; return go.transform.position.y end)()
  )");
  EXPECT_EQ(Global<Vector3>("sum"), Vector3(5, 7, 9));
  EXPECT_EQ(Global<Vector3>("diff"), Vector3(3, 3, 3));
  EXPECT_EQ(Global<Vector3>("scaled"), Vector3(2, 4, 6));
  EXPECT_EQ(Global<Vector3>("scaledLeft"), Vector3(2, 4, 6));
  EXPECT_TRUE(Global<bool>("eq"));
  EXPECT_FALSE(Global<bool>("neq"));
  EXPECT_EQ(Global<std::string>("text"), "(1.0, 2.0, 3.0)");
  EXPECT_FLOAT_EQ(Global<float>("mag"), 5);
  EXPECT_TRUE(Global<bool>("zeroStaysZero"));
  // Scaling a colour scales its alpha too, from 1 to 0.5, while c itself keeps alpha 1 because the
  // operator makes a new value.
  EXPECT_EQ(Global<std::string>("colorText"), "RGBA(0.500, 0.000, 0.000, 0.500)");
  EXPECT_FLOAT_EQ(Global<float>("alpha"), 1);
  // A quarter turn about Y takes +Z to +X; the comparison is approximate because the rotation
  // leaves rounding errors.
  EXPECT_TRUE(Approximately(Global<Vector3>("rotated"), Vector3(1, 0, 0)));
  EXPECT_TRUE(Global<bool>("positionUnchanged"));
  EXPECT_FLOAT_EQ(Global<float>("plainTable"), 2);
  // A plain table may leave out z, as {x = 1, y = 2} does above, but not y.
  EXPECT_THAT(Fails("engine.GameObject.New('x').transform.position = {x = 1}"),
              HasSubstr("bad value for 'engine.Transform.position' (engine.Vector3 expected, got table)"));
}

TEST_F(LuaObjects, EngineStatics) {
  // One tick from a fresh world gives frame count 1 and time 0.25, a step that a double holds
  // exactly.
  PlayerLoop::Tick(0.25);
  Run(R"(
    frames, t = engine.Time.frameCount, engine.Time.time
    engine.Time.timeScale = 0.5
    engine.Application.targetFrameRate = 30
    engine.Debug.LogWarning("from a script")
    engine.Debug.Log(42)
  )");
  EXPECT_EQ(Global<int>("frames"), 1);
  EXPECT_DOUBLE_EQ(Global<double>("t"), 0.25);
  // Read from C++, to see that the script's assignments arrived in the engine and not just in a
  // Lua table.
  EXPECT_DOUBLE_EQ(Time::timeScale(), 0.5);
  EXPECT_EQ(Application::targetFrameRate(), 30);
  EXPECT_TRUE(log.Has(LogLevel::Warning, "from a script"));
  EXPECT_EQ(log.CountExact(LogLevel::Info, "42"), 1u);
  EXPECT_THAT(Fails("engine.Time.frameCount = 3"), HasSubstr("'engine.Time.frameCount' is read-only"));
  // Both settings are static, so what the script wrote would outlive this test and its host. The
  // checks above do not end the test when they fail, so these lines are still reached.
  Application::SetTargetFrameRate(-1);
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace engine::lua
