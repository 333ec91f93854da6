/*
 * Drives singletons through creation, duplication, destruction and scene loads inside a test
 * world. Service is made by the first request for it, while Placed exists only once a test adds it
 * to an object. Both raise the shared counters from their hooks, so a test can tell a registered
 * instance from a rejected one. The last test runs a routine through COROUTINE while a scene
 * loads.
 */
#include <gtest/gtest.h>

#include "core/singleton/coroutine.h"
#include "core/singleton/scene_singleton.h"
#include "core/singleton/singleton.h"
#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/object/ref.h"
#include "support/world.h"

namespace Quill::Tests {

struct Counters {
  int initialized = 0, terminated = 0;
};
Counters gCounts;

class Service : public SceneSingleton<Service> {
 protected:
  void Initialize() override { ++gCounts.initialized; }
  void Terminate() override { ++gCounts.terminated; }
};

class Placed : public ExistedSceneSinglton<Placed> {
 protected:
  void Initialize() override { ++gCounts.initialized; }
  void Terminate() override { ++gCounts.terminated; }
};

struct Plain : Singleton<Plain> {
  int value = 7;
};

class Singletons : public quill::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Global state survives from test to test, so it is zeroed here for the exact counts to hold.
    gCounts = {};
  }
};

TEST_F(Singletons, PlainSingletonIsMadeOnceOnFirstUse) {
  Plain::Instance().value = 9;
  EXPECT_EQ(&Plain::Ins(), &Plain::Instance());
  EXPECT_EQ(Plain::Ins().value, 9);
}

TEST_F(Singletons, SceneSingletonLivesOnItsOwnObjectAndComesBackAfterDestruction) {
  Service* first = Service::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Service::Ins(), first);
  EXPECT_EQ(Service::GetInstance(), first);
  EXPECT_EQ(first->gameObject()->name(), "Service");
  EXPECT_EQ(first->gameObject()->scene()->name(), "DontDestroyOnLoad");
  // After the destruction first must not be read any more; the Ref can still be asked whether its
  // object lives. The second instance is not compared with first, as a new object may get the old
  // address.
  engine::Ref<Service> old(first);
  engine::Object::DestroyImmediate(first->gameObject());
  EXPECT_FALSE(old);
  Service* second = Service::Instance();
  EXPECT_NE(second, nullptr);
  EXPECT_TRUE(engine::Ref<Service>(second));
  EXPECT_EQ(gCounts.initialized, 2);
  EXPECT_EQ(gCounts.terminated, 1);
}

TEST_F(Singletons, ASecondComponentOfEitherKindDestroysItselfAndNamesTheType) {
  engine::LogCapture log;
  Service* registered = Service::Instance();
  auto* extra = engine::GameObject::Create("extra")->AddComponent<Service>();
  EXPECT_EQ(extra, nullptr);  // gone at once outside the loop
  EXPECT_EQ(Service::Instance(), registered);

  Placed* one = engine::GameObject::Create("one")->AddComponent<Placed>();
  engine::Application::SetPlaying(true);
  Placed* two = engine::GameObject::Create("two")->AddComponent<Placed>();
  ASSERT_NE(two, nullptr);  // while playing it goes at the end of the frame
  EXPECT_EQ(Placed::Instance(), one);
  Frames(1);
  EXPECT_EQ(Placed::Instance(), one);
  EXPECT_EQ(log.CountExact(engine::LogLevel::Error, "instance exists, destroy this: Quill.Tests.Service"), 1u);
  EXPECT_EQ(log.CountExact(engine::LogLevel::Error, "instance exists, destroy this: Quill.Tests.Placed"), 1u);
  // Only the two registered instances, Service and one, were initialized; extra and two were
  // rejected before that.
  EXPECT_EQ(gCounts.initialized, 2);
  // The rejected ones still terminate, but leave the slot alone.
  EXPECT_EQ(gCounts.terminated, 2);
}

TEST_F(Singletons, ExistedSingletonNeverMakesOneAndEmptiesItsSlotWhenDestroyed) {
  EXPECT_EQ(Placed::Instance(), nullptr);
  Placed* p = engine::GameObject::Create("p")->AddComponent<Placed>();
  EXPECT_EQ(Placed::Instance(), p);
  engine::Object::DestroyImmediate(p->gameObject());
  EXPECT_EQ(Placed::Instance(), nullptr);
}

TEST_F(Singletons, CoroutineRunsRoutinesAcrossSceneLoads) {
  // Any scene name gets a loader that adds nothing and succeeds, so "next" needs no file.
  engine::SceneManager::SetSceneSource([](const std::string&) {
    return [](engine::Scene&) { return true; };
  });
  int steps = 0;
  auto count = [&]() -> engine::Routine {
    for (int i = 0; i < 5; ++i) {
      ++steps;
      co_await engine::NextFrame{};
    }
  };
  engine::RoutineHandle h = COROUTINE::Active(count());
  engine::SceneManager::LoadScene("next");
  // The loop waits five times and must be resumed after the fifth wait to end. Six frames are
  // enough even if the first step itself runs in the first frame.
  Frames(6);
  EXPECT_EQ(steps, 5);
  EXPECT_TRUE(h.isDone());
}

}  // namespace Quill::Tests
