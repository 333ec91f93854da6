/*
 * Pins down the order of lifecycle calls, frame phases, deferred destruction, fixed steps and
 * teardowns. A recording behaviour appends its calls to one global list, which the fixture empties
 * before each test. Most tests act on objects or tick the loop, then take the list and compare it
 * with the exact sequence expected. Taking also empties it, so the next comparison covers only
 * what happened since. Tests on handles, time and teardown check state or lists of their own
 * instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/loop/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "engine/object/transform.h"
#include "support/world.h"

namespace engine {
namespace {

// Shared by recorders, scenarios and hooks, so their entries interleave in the true order of the
// calls.
std::vector<std::string> gEvents;

// Records each lifecycle call as "<name>.<call>".
class Recorder : public Behaviour {
 public:
  // Runs after "Update" has been noted, so whatever it causes is listed behind that entry. It may
  // be left empty.
  std::function<void(Recorder&)> onUpdate;
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* call) { gEvents.push_back(gameObject()->name() + "." + call); }
};

using Events = std::vector<std::string>;

class Lifecycle : public quill::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    gEvents.clear();
  }
  static Events Take() { return std::exchange(gEvents, {}); }
};

TEST_F(Lifecycle, FirstFrameRunsStartBeforeTheUpdatesAndFixedStepsByTheClock) {
  GameObject::Create("a")->AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Events{"a.Awake", "a.OnEnable"}));
  // 0.02 is one whole fixed step, so FixedUpdate runs once, between Start and Update.
  PlayerLoop::Tick(0.02);
  EXPECT_EQ(Take(), (Events{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  PlayerLoop::Tick(0.01);  // half a step: no fixed update
  EXPECT_EQ(Take(), (Events{"a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ScenarioTable) {
  struct Scenario {
    const char* name;
    std::function<void()> act;
    Events expected;
  };
  std::vector<Scenario> scenarios = {
      {"created under an inactive parent: nothing until the parent wakes",
       [] {
         GameObject* parent = GameObject::Create("p");
         parent->SetActive(false);
         GameObject::Create("c", parent)->AddComponent<Recorder>();
         // The marker shows which calls came before activation and which after; an empty part
         // before it means nothing ran early.
         gEvents.push_back("--");
         parent->SetActive(true);
       },
       {"--", "c.Awake", "c.OnEnable"}},
      {"re-enabling calls enable and disable each time, awake once",
       [] {
         auto* r = GameObject::Create("a")->AddComponent<Recorder>();
         r->SetEnabled(false);
         r->SetEnabled(true);
         r->gameObject()->SetActive(false);
         r->gameObject()->SetActive(true);
       },
       {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.OnDisable", "a.OnEnable"}},
      {"added disabled: awake runs, enable waits for the flag",
       [] {
         auto* go = GameObject::Create("a");
         go->SetActive(false);
         // Added to an inactive object, the component gets no Awake yet. Activating the object
         // then runs Awake alone, because the component's own flag is off by that time.
         auto* r = go->AddComponent<Recorder>();
         r->SetEnabled(false);
         go->SetActive(true);
         gEvents.push_back("--");
         r->SetEnabled(true);
       },
       {"a.Awake", "--", "a.OnEnable"}},
      {"destroying a parent tears down its children too, outside the loop at once",
       [] {
         GameObject* parent = GameObject::Create("p");
         parent->AddComponent<Recorder>();
         GameObject::Create("c", parent)->AddComponent<Recorder>();
         // The parent's OnDisable and OnDestroy both finish before the child's begin, and without
         // a running loop nothing is deferred.
         Object::Destroy(parent);
       },
       {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.OnDisable", "p.OnDestroy",
        "c.OnDisable", "c.OnDestroy"}},
      {"moving under an inactive parent disables, moving back enables",
       [] {
         GameObject* off = GameObject::Create("off");
         off->SetActive(false);
         GameObject* a = GameObject::Create("a");
         a->AddComponent<Recorder>();
         a->SetParent(off);
         a->SetParent(nullptr);
       },
       {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}},
      {"destroying one component leaves its object and the others",
       [] {
         GameObject* a = GameObject::Create("a");
         Ref<Recorder> first(a->AddComponent<Recorder>());
         a->AddComponent<Recorder>();
         Object::Destroy(first.get());
         Object::Destroy(first.get());  // through a handle, a second time is harmless
         gEvents.push_back(std::to_string(a->GetComponents<Recorder>().size()));
       },
       {"a.Awake", "a.OnEnable", "a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy", "1"}},
      {"a never-activated object is destroyed without OnDestroy",
       [] {
         GameObject* go = GameObject::Create("a");
         go->SetActive(false);
         go->AddComponent<Recorder>();
         // OnDestroy is paired with Awake: the component never woke, so neither call is recorded.
         Object::DestroyImmediate(go);
       },
       {}},
  };
  for (auto& s : scenarios) {
    // Reset comes before the clear so that any calls made while the last scenario's objects are
    // torn down do not count towards this one.
    PlayerLoop::Reset();
    gEvents.clear();
    s.act();
    EXPECT_EQ(Take(), s.expected) << s.name;
  }
}

TEST_F(Lifecycle, DestroyDuringUpdateWaitsForTheEndOfTheFrame) {
  auto* a = GameObject::Create("a")->AddComponent<Recorder>();
  auto* b = GameObject::Create("b")->AddComponent<Recorder>();
  // Gets Start out of the way, and Take drops it. Three ticks of 0.004 add up to 0.012, below one
  // fixed step, so no FixedUpdate appears in this test.
  PlayerLoop::Tick(0.004);
  Take();
  Ref<GameObject> bObject(b->gameObject());
  // The callback runs again in the next frame, when b is gone. The handle then reads empty, where
  // a captured raw pointer would dangle.
  a->onUpdate = [&](Recorder&) { Object::Destroy(bObject.get()); };
  PlayerLoop::Tick(0.004);
  // b still updates in this frame and is gone at its end.
  EXPECT_EQ(Take(), (Events{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable",
                            "b.OnDestroy"}));
  EXPECT_FALSE(bObject);
  PlayerLoop::Tick(0.004);
  EXPECT_EQ(Take(), (Events{"a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, SelfDestroyInUpdateAndObjectsCreatedDuringUpdateStartNextFrame) {
  auto* a = GameObject::Create("a")->AddComponent<Recorder>();
  PlayerLoop::Tick(0.004);
  Take();
  a->onUpdate = [](Recorder& self) {
    GameObject::Create("n")->AddComponent<Recorder>();
    Object::Destroy(self.gameObject());
  };
  PlayerLoop::Tick(0.004);
  // The new object wakes at once, inside a's Update, but gets no Update or LateUpdate in this
  // frame. The destroyed one still gets its LateUpdate before it goes.
  EXPECT_EQ(Take(), (Events{"a.Update", "n.Awake", "n.OnEnable", "a.LateUpdate", "a.OnDisable",
                            "a.OnDestroy"}));
  PlayerLoop::Tick(0.004);
  EXPECT_EQ(Take(), (Events{"n.Start", "n.Update", "n.LateUpdate"}));
}

TEST_F(Lifecycle, HandlesReadEmptyOnceDestroyedEvenWhenSlotsAreReused) {
  GameObject* go = GameObject::Create("a");
  Ref<GameObject> handle(go);
  // Destroying the object must also empty handles to the parts it owns, such as its transform.
  Ref<Transform> transform(go->transform());
  Object::DestroyImmediate(go);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(transform);
  GameObject* other = GameObject::Create("b");  // may reuse the slot
  // A handle that remembered just the slot would now read as "b".
  EXPECT_FALSE(handle);
  EXPECT_EQ(Ref<GameObject>(other).get(), other);
}

TEST_F(Lifecycle, TheTransformCannotBeDestroyedAlone) {
  LogCapture log;
  GameObject* go = GameObject::Create("a");
  Object::DestroyImmediate(go->transform());
  EXPECT_NE(go->transform(), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Can't destroy Transform component of 'a'"));
}

TEST_F(Lifecycle, FixedStepsFollowTheAccumulatedScaledTime) {
  struct Counter : Behaviour {
    int steps = 0;
    void FixedUpdate() override { ++steps; }
  };
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  // Uneven frames: 0.035 + 0.005 + 0.05 + 0.1 = 0.19 s is nine whole steps of 0.02.
  for (double dt : {0.035, 0.005, 0.05, 0.1}) PlayerLoop::Tick(dt);
  // Frame by frame the steps are 1, 1, 2 and 5, with 0.015, 0, 0.01 and 0.01 left over.
  EXPECT_EQ(c->steps, 9);
  Time::SetTimeScale(0.5);
  PlayerLoop::Tick(0.08);  // 0.04 scaled, plus the 0.01 left over
  EXPECT_EQ(c->steps, 11);
  Time::SetTimeScale(1);
  PlayerLoop::Tick(5.0);  // a stall counts as maximumDeltaTime at most
  // The cap is a third of a second: with the 0.01 left over that is about 0.343, or 17 whole
  // steps.
  EXPECT_EQ(c->steps, 11 + 17);
  EXPECT_NEAR(Time::time(), 0.19 + 0.04 + 1.0 / 3.0, 1e-9);
  // Unscaled time ignores both the time scale and the cap, so the stall counts in full.
  EXPECT_NEAR(Time::unscaledTime(), 0.19 + 0.08 + 5.0, 1e-9);
  EXPECT_EQ(Time::frameCount(), 6);
}

TEST_F(Lifecycle, ABehaviourDisabledAndEnabledAgainKeepsUpdating) {
  auto* a = GameObject::Create("a")->AddComponent<Recorder>();
  PlayerLoop::Tick(0.004);
  a->SetEnabled(false);
  PlayerLoop::Tick(0.004);
  a->SetEnabled(true);
  // Drops the calls from the first two frames and from the toggling, so the list starts with the
  // behaviour already enabled again.
  Take();
  PlayerLoop::Tick(0.004);
  // OnDisable and OnEnable run at once, inside Update, yet LateUpdate still follows in that frame
  // and the next frame updates once. Toggling must neither lose the behaviour's place in the loop
  // nor double it.
  a->onUpdate = [](Recorder& self) {
    self.SetEnabled(false);  // during its own Update, and back
    self.SetEnabled(true);
  };
  PlayerLoop::Tick(0.004);
  a->onUpdate = nullptr;
  PlayerLoop::Tick(0.004);
  EXPECT_EQ(Take(), (Events{"a.Update", "a.LateUpdate", "a.Update", "a.OnDisable", "a.OnEnable", "a.LateUpdate",
                            "a.FixedUpdate", "a.Update", "a.LateUpdate"}));  // 5 x 0.004 s: one fixed step
}

TEST_F(Lifecycle, HooksMayRemoveThemselvesAndAddOthersWhileTheirPhaseRuns) {
  std::vector<std::string> calls;
  int self = 0, later = 0;
  // The id is captured by reference because it is known only once AddHook returns. The hook first
  // runs in a later frame, when self has been assigned.
  self = PlayerLoop::AddHook(PlayerLoop::Phase::Poll, [&] {
    calls.push_back("once");
    PlayerLoop::RemoveHook(self);
    later = PlayerLoop::AddHook(PlayerLoop::Phase::Poll, [&] { calls.push_back("later"); });
  });
  int render = PlayerLoop::AddHook(PlayerLoop::Phase::Render, [&] { calls.push_back("render"); });
  Frames(2);
  PlayerLoop::RemoveHook(render);
  Frames(1);
  // The hooks refer to locals of this test, so each must be gone before the test returns.
  PlayerLoop::RemoveHook(later);
  // Frame one gives "once" and "render": a hook added during its phase waits for the next frame.
  // Frame two gives "later" and "render", and frame three "later" alone.
  EXPECT_EQ(calls, (std::vector<std::string>{"once", "render", "later", "render", "later"}));
}

TEST_F(Lifecycle, EveryStepOfTheFrameRunsInItsNamedOrder) {
  using Phase = PlayerLoop::Phase;
  // Listed in exactly the reverse of the frame's order, so a loop that ran hooks as they were
  // added would fail.
  const std::pair<Phase, const char*> phases[] = {
      {Phase::SceneLoad, "scene-load"}, {Phase::Destroy, "destroy"}, {Phase::Render, "render"},
      {Phase::LateUpdate, "late"},      {Phase::Routines, "routines"}, {Phase::Update, "update"},
      {Phase::FixedUpdate, "fixed"},    {Phase::Poll, "poll"},         {Phase::Transfers, "transfers"}};
  std::vector<int> hooks;
  for (const auto& [phase, name] : phases)
    hooks.push_back(PlayerLoop::AddHook(phase, [name = std::string(name)] { gEvents.push_back(name); }));
  GameObject* a = GameObject::Create("a");
  // Destroying itself gives the destroy phase something to record. The expected list shows that a
  // phase's hooks run after the behaviours' own calls in it.
  a->AddComponent<Recorder>()->onUpdate = [](Recorder& r) { Object::Destroy(r.gameObject()); };
  Take();
  PlayerLoop::Tick(0.02);
  for (int id : hooks) PlayerLoop::RemoveHook(id);
  EXPECT_EQ(Take(), (Events{"transfers", "poll", "a.Start", "a.FixedUpdate", "fixed", "a.Update", "update", "routines",
                            "a.LateUpdate", "late", "render", "a.OnDisable", "a.OnDestroy", "destroy",
                            "scene-load"}));
}

TEST_F(Lifecycle, AResetEndsEachModulesPartInStageOrder) {
  using Teardown = PlayerLoop::Teardown;
  // Teardowns stay for the process: they record into a list that outlives the test.
  static Events order;
  // Guards the registration so that running the test again in the same process does not record
  // each stage twice. The stages are added in the opposite order to the one expected.
  static bool added = false;
  if (!std::exchange(added, true))
    for (auto [stage, name] : {std::pair{Teardown::Made, "made"}, {Teardown::Loaded, "loaded"},
                               {Teardown::Motion, "motion"}, {Teardown::Scenes, "scenes"}})
      PlayerLoop::AddTeardown(stage, [name] { order.push_back(name); });
  // Drops what earlier resets in the same process may have recorded.
  order.clear();
  PlayerLoop::Reset();
  EXPECT_EQ(order, (Events{"scenes", "motion", "loaded", "made"}));
}

}  // namespace
}  // namespace engine
