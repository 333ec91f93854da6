/*
 * Checks how script components run their Lua functions: order of calls, separate environments,
 * injected values, garbage collection steps and error reports. A test wraps Lua text in an asset,
 * adds it to an object that is inactive at that moment, and activates the object so that the
 * script wakes with its fields set. Scripts leave traces in tables that live in the true globals,
 * which must exist before the component wakes. Frames are then ticked and the trace is compared as
 * one joined string, so order matters as much as content.
 */
#include <gtest/gtest.h>

#include "engine/doc/object_document.h"
#include "engine/loop/player_loop.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "script/fern_tid.h"
#include "script/lua_behaviour.h"
#include "script_fixture.h"

namespace script_test {
namespace {

class LuaBehaviourTest : public ScriptTest {
 protected:
  engine::AssetStore scripts;

  void SetUp() override {
    ScriptTest::SetUp();
    // Some tests add a behaviour without running a chunk first, so the environment is located
    // here.
    Lua();
  }

  // The text becomes the asset's "bytes" field, and the name is what error messages show as the
  // chunk's source.
  LuaAsset* Script(const std::string& text, const std::string& name = "script") {
    return scripts.Create<LuaAsset>(name, std::vector<engine::RecordAsset::Field>{
                                                  {"bytes", std::vector<std::uint8_t>(text.begin(), text.end())}});
  }
  // The script's chunk has already run when this returns; the environment test reads its results
  // without ticking a frame.
  LuaBehaviour* Add(engine::GameObject* go, LuaAsset* script, std::vector<Injection> injections = {}) {
    // The fields are set before the component wakes, as a document would set them.
    go->SetActive(false);
    auto* b = go->AddComponent<LuaBehaviour>();
    b->luaScript = script;
    b->injections = std::move(injections);
    go->SetActive(true);
    return b;
  }
};

// The functions belong to the component's own environment, but `calls` is looked up in the shared
// globals, so a test has to create it before adding a behaviour with this script.
constexpr const char* kRecorder = R"(
  local function note(what) calls[#calls + 1] = what end
  function awake() note('awake') end
  function onenable() note('onenable') end
  function start() note('start') end
  function update() note('update') end
  function ondestroy() note('ondestroy') end
)";

TEST_F(LuaBehaviourTest, ForwardsTheLifecycleInOrderAndOnEnableOnEveryReEnabling) {
  Run("calls = {}");
  auto* b = Add(engine::GameObject::Create("a"), Script(kRecorder));
  Frames(2);
  b->SetEnabled(false);
  b->SetEnabled(true);
  Frames(1);
  engine::Object::DestroyImmediate(b->gameObject());
  // The two frames give one start and two updates. Enabling again repeats onenable but neither
  // awake nor start, and the next frame adds one update before the destroy.
  EXPECT_EQ(Global("table.concat(calls, ' ')"), "awake onenable start update update onenable update ondestroy");
}

// Updates that change which behaviours run: one switching itself off, one switching another
// off before its turn and one on again (it joins from the next frame), one destroying another
// (it still runs that frame and never after).
TEST_F(LuaBehaviourTest, UpdatesThatDisableEnableOrDestroyBehavioursChangeWhoRunsFromTheRightTurn) {
  Run("calls = {}");
  const char* note = "function update() calls[#calls + 1] = name end";
  auto add = [&](const char* name, const std::string& text) {
    // The first line sets `name` in the component's own environment, so the same update text can
    // record a different name for each behaviour.
    return Add(engine::GameObject::Create(name), Script(std::string("name = '") + name + "'\n" + text));
  };
  add("a", R"(
    local frames = 0
    function update()
      frames = frames + 1
      calls[#calls + 1] = name .. frames
      if frames == 2 then
        later.enabled = false
        sleeper.enabled = true
        engine.Object.Destroy(doomed.gameObject)
      end
    end)");
  LuaBehaviour* later = add("later", note);
  add("quitter", "function update() calls[#calls + 1] = name; self.enabled = false end");
  LuaBehaviour* doomed = add("doomed", note);
  LuaBehaviour* sleeper = add("sleeper", note);
  engine::ScriptHost& lua = Lua();
  // The fields go into the true globals, where the script of "a" finds them in its second update;
  // they have to be set before that frame.
  lua.SetField(lua.Globals(), "later", static_cast<engine::Behaviour*>(later));
  lua.SetField(lua.Globals(), "sleeper", static_cast<engine::Behaviour*>(sleeper));
  lua.SetField(lua.Globals(), "doomed", static_cast<engine::Behaviour*>(doomed));
  Frames(1);
  // The sleeper runs once in frame 1 and is switched off here, so that "a" has something to switch
  // on in frame 2.
  sleeper->SetEnabled(false);
  Frames(2);
  // Frame 1 runs all five. In frame 2 "later" is off before its turn, "quitter" has stopped
  // itself, "doomed" still gets its turn and "sleeper" has to wait. Frame 3 leaves "a" and
  // "sleeper".
  EXPECT_EQ(Global("table.concat(calls, ' ')"), "a1 later quitter doomed sleeper a2 doomed a3 sleeper");
}

TEST_F(LuaBehaviourTest, ScriptsWithFewOrNoFunctionsGetOnlyWhatTheyDefine) {
  Run("calls = {}; ran = 0");
  Add(engine::GameObject::Create("a"), Script("function update() calls[#calls + 1] = 'update' end"));
  // The read of `ran` finds the global 0, and the assignment then stores 1 in the component's
  // environment, hiding the global from this script alone.
  Add(engine::GameObject::Create("b"), Script("ran = ran + 1"));
  Frames(3);
  EXPECT_EQ(Global("table.concat(calls, ' ')"), "update update update");
  EXPECT_EQ(Global("ran"), "0");  // a write lands in the component's own environment
}

TEST_F(LuaBehaviourTest, EnvironmentsAreSeparateWhileTrueGlobalsAreShared) {
  Run("shared = 'from the app'; seen = {}");
  const char* script = R"(
    counter = (counter or 0) + 1
    seen[#seen + 1] = shared .. ':' .. counter .. ':' .. self.gameObject.name .. ':' .. target.name
  )";
  Add(engine::GameObject::Create("one"), Script(script), {{"target", engine::GameObject::Create("t1")}});
  // Two injections share a name here and the later one wins, which is why the second script sees
  // t3 and not t2.
  Add(engine::GameObject::Create("two"), Script(script),
      {{"target", engine::GameObject::Create("t2")}, {"target", engine::GameObject::Create("t3")}});
  // Both scripts append to the one shared `seen` table, yet each counter starts from nil and
  // reaches 1.
  EXPECT_EQ(Global("table.concat(seen, ' ')"), "from the app:1:one:t1 from the app:1:two:t3");
  EXPECT_EQ(Global("counter"), "nil");
}

TEST_F(LuaBehaviourTest, AllBehavioursTogetherRunOneCollectionStepPerSecond) {
  for (int i = 0; i < 3; ++i) Add(engine::GameObject::Create("b"), Script("function update() end"));
  // The time is a static shared by the behaviours, so it is set to a known start before the frames
  // are counted.
  LuaBehaviour::lastGCTime = 0;
  std::vector<double> steps;
  double last = LuaBehaviour::lastGCTime;
  for (int frame = 0; frame < 28; ++frame) {
    engine::PlayerLoop::Tick(0.125);  // exact in binary, so "more than a second" is exact too
    // Assigning inside push_back records the new time and makes it the one to compare with on the
    // next frame.
    if (LuaBehaviour::lastGCTime != last) steps.push_back(last = LuaBehaviour::lastGCTime);
  }
  // Eight ticks make exactly 1.0, which is not more than a second, so the first step falls on tick
  // 9 at 1.125. The next ones come nine ticks later each time, at ticks 18 and 27, within the 28
  // frames.
  EXPECT_EQ(steps, (std::vector<double>{1.125, 2.25, 3.375}));
}

TEST_F(LuaBehaviourTest, APlacedBehaviourFromADocumentBehavesAsOneMadeInCode) {
  // The document names its script in the code bundle; the script host finds it.
  WriteCode({{"ui/panel", std::string(kRecorder) + " note('sees ' .. hero.name)"}});
  // The script notes into `calls` as soon as its chunk runs, so the table must be there before the
  // document is built.
  Run("calls = {}");
  engine::DocumentContext context;
  // The reference 1 resolves to the object with id 1, and the asset path is the code bundle's
  // source folder followed by the module path "ui/panel".
  auto roots = engine::ObjectDocument::Build(engine::Json::parse(R"({"format":"quill-objects","version":1,"objects":[
      {"name":"hero","id":1},
      {"name":"panel","components":[{"type":"LuaBehaviour","fields":{
        "luaScript":{"asset":"Assets/EmmyLua/src/ui/panel"},
        "injections":[{"name":"hero","value":{"ref":1}}]}}]}]})"),
                                             nullptr, context);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(context.errors, 0);
  Frames(1);
  // "sees hero" comes first because it is noted by the chunk body, which shows that the injection
  // is in place before the chunk runs and before awake.
  EXPECT_EQ(Global("table.concat(calls, ' ')"), "sees hero awake onenable start update");
}

TEST_F(LuaBehaviourTest, TickRelayCallsOnlyTheSlotsThatAreSet) {
  Run(R"(
    late, other = 0, 0
    relay = engine.GameObject.New('relay'):AddComponent('Fern.TID')
    relay.onLateUpdate = function() late = late + 1 end
  )");
  Frames(3, 0.05);  // two fixed steps and more happen; only the late slot counts
  EXPECT_EQ(Global("late"), "3");
  // Once the relay's object is destroyed its slot is not called again, so the count stays at 3
  // over the next two frames.
  Run("engine.Object.DestroyImmediate(relay.gameObject)");
  Frames(2);
  EXPECT_EQ(Global("late"), "3");
}

TEST_F(LuaBehaviourTest, AnErrorInAScriptFunctionIsLoggedAndTheHostGoesOn) {
  engine::LogCapture log;
  auto* b = Add(engine::GameObject::Create("a"), Script("function update() error('bad update') end"));
  Frames(2);
  // One error for each frame: a failing update does not switch the behaviour off, so it is called
  // and fails again.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "bad update"), 2u);
  EXPECT_TRUE(b->isActiveAndEnabled());
}

// A host behaviour that leaves a value on the Lua stack in each of its updates, as careless
// host code might.
class StackLeaker : public engine::Behaviour {
 public:
  // Must be set before the first update, which pushes onto it without a check.
  lua_State* L = nullptr;
  void Update() override { lua_pushnil(L); }
};

TEST_F(LuaBehaviourTest, EveryUpdateOfAPhaseReportsItsOwnErrorWithItsTracebackAndTheOthersRun) {
  for (bool leaking : {false, true}) {
    SCOPED_TRACE(leaking ? "a host behaviour leaves values on the stack" : "a balanced stack");
    // The first pass's objects are not destroyed, so the loop is reset to keep them from adding to
    // the second pass's calls and errors.
    engine::PlayerLoop::Reset();
    Run("calls = {}");
    lua_State* L = Lua().state();
    int height = lua_gettop(L);
    const char* recorder = "function update() calls[#calls + 1] = name end";
    const char* failing = "local function inner() error('bad update ' .. name) end\nfunction update() inner() end";
    auto add = [&](const char* name, const char* text) {
      Add(engine::GameObject::Create(name), Script(std::string("name = '") + name + "'\n" + text));
    };
    add("a", recorder);
    add("b", failing);
    // The leaker sits between "b" and "c", so the later behaviours run on a stack that grew in the
    // middle of the phase.
    if (leaking) engine::GameObject::Create("leaker")->AddComponent<StackLeaker>()->L = L;
    add("c", failing);
    add("d", recorder);
    engine::LogCapture log;
    Frames(2);
    EXPECT_EQ(Global("table.concat(calls, ' ')"), "a d a d");
    for (const char* name : {"b", "c"}) {
      std::size_t lines = 0;
      // The traceback has to name `inner`, which is possible only if it was taken before the error
      // unwound the script's stack.
      for (const auto& line : log.lines())
        if (line.text.find(std::string("bad update ") + name + "\nstack traceback:") != std::string::npos &&
            line.text.find("'inner'") != std::string::npos)
          ++lines;
      EXPECT_EQ(lines, 2u) << name;
    }
    // What the host left stays; nothing of the loop's own does.
    EXPECT_EQ(lua_gettop(L), height + (leaking ? 2 : 0));
    // Drops the leaked values, so that the stack is back at its earlier height.
    lua_settop(L, height);
  }
}

TEST_F(LuaBehaviourTest, ErrorsNameTheScriptByItsAssetName) {
  engine::LogCapture log;
  Add(engine::GameObject::Create("a"), Script("\nfunction update() error('bad update') end", "Assets/EmmyLua/src/ui/panel"));
  Frames(1);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Assets/EmmyLua/src/ui/panel:2: bad update"));
  EXPECT_FALSE(log.Has(engine::LogLevel::Error, "LuaBehaviour:"));
}

}  // namespace
}  // namespace script_test
