/*
 * Checks the two scene front ends, FernScenes and DELETE::FernScenes, and the progress helpers
 * used while something loads. The scene tests share a source that builds any scene except
 * "missing", then drive frames and count the scenes by name, since loads and unloads may need
 * later frames to finish. The last tests weigh a SceneLoader's progress by hand and let a
 * coroutine wait for an object.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene_manager.h"
#include "resources/progress/loading_progress.h"
#include "resources/progress/wait_for_resource_load.h"
#include "resources/scenes/delete_fern_scenes.h"
#include "resources/scenes/fern_scenes.h"
#include "support/world.h"

namespace {

using engine::SceneManager;

// Gives a count and not a yes or no, so that a scene loaded twice under one name shows up as 2.
int Loaded(const std::string& name) {
  auto scenes = SceneManager::AllScenes();
  return static_cast<int>(std::count_if(scenes.begin(), scenes.end(), [&](engine::Scene* s) { return s->name() == name; }));
}

class Scenes : public quill::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Every scene but "missing" exists and holds one object named after it.
    SceneManager::SetSceneSource([](const std::string& name) -> SceneManager::SceneBuilder {
      if (name == "missing") return {};
      return [name](engine::Scene&) {
        engine::GameObject::Create(name + "-root");
        return true;
      };
    });
  }
};

TEST_F(Scenes, ActiveTwiceMakesOneSceneAndANewNameReplacesIt) {
  engine::LogCapture log;
  FernScenes::Online();
  FernScenes::Active("battle");
  FernScenes::Active("battle");
  Frames(3);
  EXPECT_EQ(Loaded("battle"), 1);
  ASSERT_NE(FernScenes::Current(), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene(), FernScenes::Current());
  // The second Active of the same name must not announce the scene again.
  EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "Current Scene: battle"), 1u);

  FernScenes::Active("town");
  // The current scene changes within the call, before a frame has run, while the old one still
  // needs frames to go away.
  EXPECT_EQ(FernScenes::Current()->name(), "town");
  Frames(3);
  EXPECT_EQ(Loaded("battle"), 0) << "the previous scene is unloaded over the next frames";
  EXPECT_EQ(Loaded("town"), 1);

  FernScenes::Delete("town");
  Frames(3);
  EXPECT_EQ(FernScenes::Current(), nullptr);
}

TEST_F(Scenes, LoadAsyncCompletesNoEarlierThanTheDefaultDelay) {
  engine::LogCapture log;
  auto* scenes = DELETE::FernScenes::Ins();
  // Starts below zero because 0 is a possible time; the first value from 0 up means the callback
  // has run.
  double completedAt = -1;
  scenes->LoadAsync("battle", false, [&] { completedAt = engine::Time::time(); });
  ASSERT_TRUE(TickUntil([&] { return completedAt >= 0; }, 200, 0.1));
  // With frames of 0.1 s, the callback has to come between 1.0 s and 1.4 s, so the delay may be
  // overrun by about four frames at most.
  EXPECT_GE(completedAt, 1.0);
  EXPECT_LE(completedAt, 1.4) << "and not much later either";
  EXPECT_EQ(Loaded("battle"), 1);
  EXPECT_EQ(log.CountExact(engine::LogLevel::Info, "加载流程结束"), 1u);

  // A second load waits one frame for the first operation, then replaces the scene.
  bool second = false;
  scenes->LoadAsync("town", false, [&] { second = true; });
  ASSERT_TRUE(TickUntil([&] { return second; }, 200, 0.1));
  EXPECT_EQ(Loaded("battle"), 0);
  EXPECT_EQ(Loaded("town"), 1);

  bool unloaded = false;
  scenes->UnloadAsync("town", [&] { unloaded = true; });
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "卸载，town, "));
  // Five frames of 0.1 s make 0.5 s, which is still within the delay.
  Frames(5, 0.1);
  EXPECT_FALSE(unloaded) << "held back for the delay";
  ASSERT_TRUE(TickUntil([&] { return unloaded; }, 200, 0.1));
  EXPECT_EQ(Loaded("town"), 0);
}

TEST_F(Scenes, AnAdditiveLoadKeepsTheScenesThere) {
  auto* scenes = DELETE::FernScenes::Ins();
  scenes->Load("base");
  Frames(1);
  scenes->Add("overlay");
  Frames(1);
  EXPECT_EQ(Loaded("base"), 1);
  EXPECT_EQ(Loaded("overlay"), 1);
  scenes->AddAsync("hud");
  ASSERT_TRUE(TickUntil([&] { return Loaded("hud") == 1; }, 200, 0.1));
  EXPECT_EQ(Loaded("base"), 1);
  scenes->Unload("overlay");
  EXPECT_EQ(Loaded("overlay"), 0);
}

TEST_F(Scenes, AddsOutsideARunningAppAreRefused) {
  engine::LogCapture log;
  auto* scenes = DELETE::FernScenes::Ins();
  // No frame has run in this test yet, so both calls meet an app that is not running. The frames
  // below give a wrongly queued load the time to appear.
  scenes->Add("overlay");
  scenes->AddAsync("overlay");
  Frames(30, 0.1);
  // Frames make the app run; what counts is that nothing was loaded before.
  EXPECT_EQ(log.CountExact(engine::LogLevel::Error, "叠加场景，只能在 Play 模式下运行"), 1u);
  EXPECT_EQ(log.CountExact(engine::LogLevel::Error, "异步叠加场景，只能在Play模式下运行"), 1u);
  EXPECT_EQ(Loaded("overlay"), 0);
}

TEST_F(Scenes, ALoadOfAMissingSceneNeverCompletes) {
  engine::LogCapture log;
  bool done = false;
  DELETE::FernScenes::Ins()->LoadAsync("missing", false, [&] { done = true; });
  Frames(30, 0.1);
  EXPECT_FALSE(done);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "Scene 'missing' couldn't be loaded"));
}

TEST(LoadingProgress, TheSceneLoaderWeighsItsOwnProgressAndTheOperations) {
  Quill::SceneLoader loader;
  loader.progress = 1;
  // The loader's own progress counts for 0.7 of the total, so a full 1 gives 0.7. Without an
  // operation the loader is not done, even at full progress.
  EXPECT_FLOAT_EQ(loader.Progress(), 0.7f);
  EXPECT_FALSE(loader.IsDone());
  auto operation = std::make_shared<engine::AsyncOperation>();
  operation->SetProgress(0.5f);
  loader.SetAsyncOperation(operation);
  // The operation fills the remaining 0.3: 0.7 * 1 + 0.3 * 0.5 = 0.85.
  EXPECT_FLOAT_EQ(loader.Progress(), 0.85f);
  EXPECT_FALSE(loader.IsDone());
  operation->Complete();
  EXPECT_TRUE(loader.IsDone());
}

class WaitForLoad : public quill::test::WorldTest {};
struct Runner : engine::Behaviour {};

// The wait is taken by value, so the coroutine's frame shares its ownership while suspended. The
// int behind resumedAt must outlive the routine.
engine::Routine AwaitObject(std::shared_ptr<Quill::WaitForResourceLoad<engine::GameObject>> wait, int* resumedAt) {
  auto done = wait->Wait();
  co_await done;
  *resumedAt = engine::Time::frameCount();
}

TEST_F(WaitForLoad, ARoutineResumesOnceTheObjectIsSet) {
  auto wait = std::make_shared<Quill::WaitForResourceLoad<engine::GameObject>>();
  engine::GameObject* host = engine::GameObject::Create("host");
  auto* runner = host->AddComponent<Runner>();
  int resumedAt = -1;
  runner->StartCoroutine(AwaitObject(wait, &resumedAt));
  Frames(3);
  EXPECT_EQ(resumedAt, -1);
  EXPECT_FALSE(wait->IsDone());
  engine::GameObject* thing = engine::GameObject::Create("thing");
  // Passed as the base class, so SetObject has to find out by itself whether the object has the
  // awaited type.
  wait->SetObject(static_cast<engine::Object*>(thing));
  Frames(1);
  // Three frames ran before the object was set and one after, so the routine resumes in frame 4.
  EXPECT_EQ(resumedAt, 4);
  EXPECT_EQ(wait->Obj(), thing);

  Quill::WaitForResourceLoad<engine::GameObject> other;
  other.SetObject(static_cast<engine::Object*>(runner));
  EXPECT_TRUE(other.IsDone());
  EXPECT_EQ(other.Obj(), nullptr) << "an object of another class completes the wait with nothing";
}

}  // namespace
