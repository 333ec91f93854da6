/*
 * Opens bundles and reads assets on worker threads and checks when the results become visible to
 * the main thread. Finished file work is handed over in a later frame, unless the caller asks for
 * the result early, which completes the request at once. The fixture writes one bundle with five
 * texts that the tests share as input. The WorkerPool tests at the end cover the rule beneath
 * this: a task is taken once, by a worker or by the caller.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "bundle_fixture.h"
#include "engine/asset/text_asset.h"
#include "engine/loop/routine.h"
#include "engine/loop/time.h"
#include "engine/loop/behaviour.h"
#include "engine/object/game_object.h"

namespace engine::bundle_test {
namespace {

// Adds nothing to Behaviour; a routine just needs a component to run on.
class Host : public Behaviour {};

class BundleAsync : public BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    AssetBundleWriter w;
    for (int i = 0; i < 5; ++i) w.Add(fmt::format("text{}", i), "TextAsset", fmt::format("body {}", i));
    path = Write("async.ab", w);
  }
  std::string path;
};

TEST_F(BundleAsync, OpensAndReadsAreDoneInALaterFrameNotInTheCallingOne) {
  auto open = AssetBundle::LoadFromFileAsync(path);
  // Waiting for the workers first shows that the request is held back by the frame and not by slow
  // file work.
  WorkerPool::Shared().WaitIdle();  // the file work is over...
  EXPECT_FALSE(open->isDone());     // ...and its result waits for the next frame
  EXPECT_EQ(AssetBundle::openCount(), 0u);
  Frames(1);
  ASSERT_TRUE(open->isDone());
  AssetBundle* bundle = open->assetBundle();
  ASSERT_NE(bundle, nullptr);

  auto read = bundle->LoadAssetAsync<TextAsset>("text3");
  auto missing = bundle->LoadAssetAsync<TextAsset>("nothing");
  WorkerPool::Shared().WaitIdle();
  EXPECT_FALSE(read->isDone());
  EXPECT_FALSE(missing->isDone());
  Frames(1);
  ASSERT_TRUE(read->isDone());
  ASSERT_NE(read->GetAsset<TextAsset>(), nullptr);
  EXPECT_EQ(read->GetAsset<TextAsset>()->text(), "body 3");
  // Both ways of loading share one object per asset, so the synchronous call returns what the
  // request already read.
  EXPECT_EQ(read->asset(), bundle->LoadAsset("text3"));
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->asset(), nullptr);

  auto again = bundle->LoadAssetAsync<TextAsset>("text3");  // already read: no file work, same object
  EXPECT_FALSE(again->isDone());
  Frames(1);
  EXPECT_TRUE(again->isDone());
  EXPECT_EQ(again->asset(), read->asset());
}

TEST_F(BundleAsync, ARoutineWaitsForAnOpenAndThenARead) {
  Host* host = GameObject::Create("host")->AddComponent<Host>();
  std::vector<int> frames;
  std::string text;
  auto routine = [&]() -> Routine {
    auto open = AssetBundle::LoadFromFileAsync(path);
    frames.push_back(Time::frameCount());
    co_await WaitForDone(open);
    frames.push_back(Time::frameCount());
    auto read = open->assetBundle()->LoadAssetAsync<TextAsset>("text1");
    co_await WaitForDone(read);
    frames.push_back(Time::frameCount());
    if (auto* asset = read->GetAsset<TextAsset>()) text = asset->text();
  };
  Frames(1);  // started inside a frame, as game code starts it
  host->StartCoroutine(routine());
  ASSERT_TRUE(TickWithWorkers([&] { return frames.size() == 3; }, 300));
  // Strictly later frames: neither wait may go on in the frame that started it.
  EXPECT_LT(frames[0], frames[1]);
  EXPECT_LT(frames[1], frames[2]);
  EXPECT_EQ(text, "body 1");
}

TEST_F(BundleAsync, AskingForTheResultEarlyFinishesTheRequestAtOnce) {
  auto open = AssetBundle::LoadFromFileAsync(path);
  // Asking for the bundle finishes the open on this thread, with no frame in between.
  AssetBundle* bundle = open->assetBundle();
  ASSERT_NE(bundle, nullptr);
  EXPECT_TRUE(open->isDone());

  auto read = bundle->LoadAssetAsync<TextAsset>("text0");
  // The synchronous load must settle on one object with the pending read. A second copy would make
  // the two pointers differ.
  TextAsset* sync = bundle->LoadAsset<TextAsset>("text0");  // while the read is in flight
  EXPECT_EQ(read->GetAsset<TextAsset>(), sync);
  Frames(2);  // the worker's own hand-over changes nothing any more
  EXPECT_EQ(read->asset(), sync);
  EXPECT_EQ(AssetBundle::openCount(), 1u);
}

TEST_F(BundleAsync, ManyReadsInFlightEachGiveTheirOwnAssetAskedEarlyOrLanded) {
  AssetBundle* bundle = AssetBundle::LoadFromFile(path);
  std::vector<std::shared_ptr<AssetBundleRequest>> reads;
  // 40 rounds of 5 names put 200 requests in flight for only five assets.
  for (int round = 0; round < 40; ++round)
    for (int i = 0; i < 5; ++i) reads.push_back(bundle->LoadAssetAsync<TextAsset>(fmt::format("text{}", i)));
  // Asked for while the workers are still going through the queue.
  for (std::size_t i = 7; i < reads.size(); i += 31) {
    // The indexes are 7, 38, 69, 100, 131, 162 and 193. As 31 % 5 is 1, each step moves to the
    // next text, so all five are asked for early.
    ASSERT_NE(reads[i]->GetAsset<TextAsset>(), nullptr) << i;
    EXPECT_EQ(reads[i]->GetAsset<TextAsset>()->text(), fmt::format("body {}", i % 5)) << i;
  }
  ASSERT_TRUE(TickWithWorkers([&] {
    return std::all_of(reads.begin(), reads.end(), [](const auto& r) { return r->isDone(); });
  }, 60));
  for (std::size_t i = 0; i < reads.size(); ++i) {
    ASSERT_NE(reads[i]->asset(), nullptr) << i;
    // Request i asked for text i % 5, so it must end with the same object as the first round's
    // request for that name.
    EXPECT_EQ(reads[i]->asset(), reads[i % 5]->asset()) << i;
  }
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0u);
}

TEST_F(BundleAsync, FailedOpensAndReadsAreDoneEmptyWithTheErrorLoggedOnCompletion) {
  auto open = AssetBundle::LoadFromFileAsync(path + ".missing");
  ASSERT_TRUE(TickWithWorkers([&] { return open->isDone(); }, 60));
  EXPECT_EQ(open->assetBundle(), nullptr);
  EXPECT_TRUE(log.Has(LogLevel::Error, "AssetBundle: cannot open '" + path + ".missing' at offset 0"));

  AssetBundle* bundle = AssetBundle::LoadFromFile(path);
  // The name exists, but its asset is a TextAsset; the type asked for does not match, so the
  // request ends empty.
  auto wrongType = bundle->LoadAssetAsync<Script>("text2");
  ASSERT_TRUE(TickWithWorkers([&] { return wrongType->isDone(); }, 60));
  EXPECT_EQ(wrongType->asset(), nullptr);
}

TEST_F(BundleAsync, ReadsInFlightWhenTheirBundleClosesEndEmpty) {
  AssetBundle* bundle = AssetBundle::LoadFromFile(path);
  std::vector<std::shared_ptr<AssetBundleRequest>> reads;
  for (int round = 0; round < 20; ++round)
    for (int i = 0; i < 5; ++i) reads.push_back(bundle->LoadAssetAsync<TextAsset>(fmt::format("text{}", i)));
  // The requests outlive their bundle. They must still become done, or a routine waiting for one
  // would never go on.
  bundle->Unload(true);
  ASSERT_TRUE(TickWithWorkers([&] {
    return std::all_of(reads.begin(), reads.end(), [](const auto& r) { return r->isDone(); });
  }, 60));
  for (const auto& r : reads) EXPECT_EQ(r->asset(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0u);
}

TEST_F(BundleAsync, ABundleOpenedAsynchronouslyIsClosedLikeAnyOther) {
  auto open = AssetBundle::LoadFromFileAsync(path);
  ASSERT_TRUE(TickWithWorkers([&] { return open->isDone(); }, 60));
  Ref<TextAsset> text(open->assetBundle()->LoadAsset<TextAsset>("text4"));
  // Unload(false) closes the bundle but leaves loaded assets alive, in contrast to Unload(true);
  // the Ref would read as empty otherwise.
  open->assetBundle()->Unload(false);
  EXPECT_EQ(open->assetBundle(), nullptr);  // the request's handle reads the closed bundle as gone
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "body 4");
}

TEST(WorkerPool, ATaskRunsExactlyOnceWhetherAWorkerOrTheCallerTakesIt) {
  std::atomic<int> runs{0};
  WorkerPool pool(2);
  std::vector<std::shared_ptr<WorkerTask>> tasks;
  for (int i = 0; i < 500; ++i) tasks.push_back(pool.Submit([&] { ++runs; }));
  for (auto& t : tasks) t->RunOrWait();  // races the workers for each task
  // RunOrWait returns only once its task has ended, so the count is complete here. The check after
  // WaitIdle shows that no worker ran a task a second time.
  EXPECT_EQ(runs.load(), 500);
  for (auto& t : tasks) EXPECT_TRUE(t->finished());
  pool.WaitIdle();
  EXPECT_EQ(runs.load(), 500);
}

// A task claimed by a thread that does its work another way (a run of reads together): asking
// for it waits until that thread ends it, and its own work never runs.
TEST(WorkerPool, AClaimedTaskIsWaitedForUntilItsClaimerEndsIt) {
  struct Counted : WorkerTask {
    void Work() override { ++runs; }
    std::atomic<int> runs{0};
  };
  Counted claimed, unclaimed;
  ASSERT_TRUE(claimed.Claim());
  EXPECT_FALSE(claimed.Claim());  // taken once only
  std::atomic<bool> waited{false};
  std::thread asker([&] {
    claimed.RunOrWait();
    waited = true;
  });
  // Gives the asker time to reach its wait. If the thread is slow to start, the checks below still
  // hold, so the delay cannot make a correct pool fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(waited);
  EXPECT_FALSE(claimed.finished());
  // Has to come before the join, since the asker returns only after this call.
  claimed.EndClaimed();
  asker.join();
  EXPECT_TRUE(waited);
  EXPECT_TRUE(claimed.finished());
  EXPECT_EQ(claimed.runs.load(), 0);

  unclaimed.RunOrWait();  // nobody took it: it runs here, once
  unclaimed.RunOrWait();
  EXPECT_EQ(unclaimed.runs.load(), 1);
  EXPECT_FALSE(unclaimed.Claim());
}

TEST(WorkerPool, ClosingDropsQueuedTasksAndJoinsOnceTheRunningOneEnds) {
  // Declared before the pool and the threads that use them, so they outlive both.
  std::atomic<bool> started{false}, release{false};
  std::atomic<int> runs{0};
  // Lets the running task end a moment after the pool started closing.
  std::thread releaser([&] {
    // The wait is bounded, so a task that never starts fails the test instead of hanging it.
    // Releasing happens on a separate thread because the pool's destructor blocks this one.
    for (int i = 0; i < 5000 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release = true;
  });
  {
    // With a single worker, the first task occupies it and the five submitted after it have to
    // stay queued.
    WorkerPool pool(1);
    pool.Submit([&] {
      started = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++runs;
    });
    for (int i = 0; i < 5; ++i) pool.Submit([&] { ++runs; });
    // The pool may close only after the first task is running; still queued, it would be dropped
    // with the others and the count would be 0.
    for (int i = 0; i < 5000 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(started);
  }  // joins here, once the running task has been released
  releaser.join();
  EXPECT_EQ(runs.load(), 1);
}

}  // namespace
}  // namespace engine::bundle_test
