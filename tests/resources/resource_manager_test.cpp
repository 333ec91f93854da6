/*
 * Checks the resource loader from the naming of assets and bundles to loading, sharing, releasing
 * and failing. A path becomes an asset name, the asset name becomes a bundle name, and a load
 * opens that bundle and counts a reference on the asset's record. Asynchronous requests are
 * delivered while frames tick, and a release starts a countdown that also runs by frames, so many
 * checks depend on how many frames have passed. The tests read the loader's and the registry's own
 * lists to see the state between those steps.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/settings/builder_helper.h"
#include "engine/asset/text_asset.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "resources_test.h"
#include "support/pictures.h"

namespace {

using engine::LogLevel;
using Quill::ResourceManager;

// For UI/Login/bg.png the extension is cut and Assets/ABResources/ put in front. The per-folder
// bundle name then drops the last part and the per-asset name keeps it; both turn '/' into '_' and
// lower the letters, giving assets_abresources_ui_login and assets_abresources_ui_login_bg.
TEST(ResourceNaming, AssetAndBundleNames) {
  struct Case {
    const char* path;
    const char* asset;
    const char* perFolder;
    const char* perAsset;
  };
  const Case cases[] = {
      {"UI/Login/bg.png", "Assets/ABResources/UI/Login/bg", "assets_abresources_ui_login", "assets_abresources_ui_login_bg"},
      {"fx.new/boom", "Assets/ABResources/fx", "assets_abresources", "assets_abresources_fx"},  // a dot in a folder cuts there
      {"JsonData/holdab.json", "Assets/ABResources/JsonData/holdab", "assets_abresources_jsondata",
       "assets_abresources_jsondata_holdab"},
  };
  for (const Case& c : cases) {
    std::string asset = ResourceManager::GetAssetName(c.path);
    EXPECT_EQ(asset, c.asset) << c.path;
    EXPECT_EQ(ResourceManager::GetBundleName(asset, true), c.perFolder) << c.path;
    EXPECT_EQ(ResourceManager::GetBundleName(asset, false), c.perAsset) << c.path;
    // Takes the loader path, despite its name, and does in one call what GetAssetName and
    // GetBundleName do in two.
    EXPECT_EQ(ResourceManager::GetBundleNameByAssetName(c.path, false), c.perAsset) << c.path;
  }
  EXPECT_EQ(ResourceManager::GetBundleName("Assets/ABResources/UI/Login/bg", true), "assets_abresources_ui_login");
  // Without a '/' there is no folder to cut to, so both ways give the same bundle name.
  EXPECT_EQ(ResourceManager::GetBundleName("Solo", true), "solo");
  EXPECT_EQ(ResourceManager::GetBundleName("Solo", false), "solo");
  EXPECT_EQ(ResourceManager::GetBundleName("UI/\xc3\x89lan/Z\xc3\xa9ro@[`{", false), "ui_\xc3\x89lan_z\xc3\xa9ro@[`{")
      << "only ASCII letters are lowered; UTF-8 bytes and the signs beside the letters stay";
  EXPECT_EQ(ResourceManager::GetBundleName("/Lead", true), "_lead") << "a '/' at the start does not split";
}

// One text asset in a per-asset bundle without dependencies is ready for each test; tests that
// need more write further bundles themselves.
class Loader : public quill::test::ResourcesTest {
 protected:
  static inline const std::string kText = "Assets/ABResources/JsonData/table";
  static inline const std::string kTextBundle = "assets_abresources_jsondata_table";

  void SetUp() override {
    ResourcesTest::SetUp();
    WriteManifest({{kTextBundle, {}}});
    WriteBundle(kTextBundle, {{kText, "rows"}});
  }
  // Ticks `n` frames with the file work of each let finish first.
  void Run(int n) {
    for (int i = 0; i < n; ++i) {
      // Waiting for the workers before each tick makes the number of frames a load takes
      // independent of how fast the disk is.
      engine::WorkerPool::Shared().WaitIdle();
      Frames(1);
    }
  }
};

TEST_F(Loader, TwoRequestsInOneFrameShareOneBundleOpenAndEachAddAReference) {
  std::vector<engine::Asset*> got;
  auto callback = [&](const std::string& name, engine::Asset* asset) {
    EXPECT_EQ(name, kText);
    got.push_back(asset);
  };
  ResourceManager::LoadAsyncEx(kText, false, callback);
  ResourceManager::LoadAsyncEx(kText, false, callback);
  // The second request joins the bundle open already under way, so there is one loading entry with
  // one reference, although the asset itself ends up with two.
  EXPECT_EQ(SRC::_loadingABList.size(), 1u);
  EXPECT_EQ(Count(kTextBundle), 1);
  ASSERT_TRUE(Settle([&] { return got.size() == 2; }));
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(dynamic_cast<engine::TextAsset*>(got[0])->text(), "rows");
  EXPECT_EQ(Asset(kText)->_refCount, 2);
  // A request for a loaded asset is delivered in the next step.
  ResourceManager::LoadAsyncEx(kText, false, callback);
  // Even for an asset in memory the callback does not run inside the call, so a caller can finish
  // its own setup first.
  EXPECT_EQ(got.size(), 2u);
  Frames(1);
  EXPECT_EQ(got.size(), 3u);
  EXPECT_EQ(Asset(kText)->_refCount, 3);
}

TEST_F(Loader, ASynchronousLoadTakesOverAWaitingRequest) {
  int delivered = 0;
  ResourceManager::LoadAsyncEx(kText, false, [&](const std::string&, engine::Asset* a) { delivered += a != nullptr; });
  // The synchronous load finishes the pending work and returns the asset, but leaves the waiting
  // callback to the next frame. The final count of 2 is one reference for this call and one for
  // the waiter.
  auto* text = ResourceManager::LoadSync<engine::TextAsset>(kText, false);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "rows");
  EXPECT_EQ(delivered, 0);
  EXPECT_TRUE(ResourceManager::_loadedList.Contains(kText));
  Frames(1);
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(Asset(kText)->_refCount, 2);
  EXPECT_EQ(Count(kTextBundle), 1) << "the synchronous open's extra reference went back";
}

TEST_F(Loader, AReleasedAssetStaysForTheCountdownAndComesBackUnchanged) {
  auto* first = ResourceManager::Load<engine::TextAsset>("JsonData/table.json");
  ASSERT_NE(first, nullptr);
  ResourceManager::Unload(first);
  EXPECT_EQ(Asset(kText)->_unloadTick, 600);
  // Stops halfway through the 600 ticks, so the asset is still in memory when it is asked for
  // again.
  Frames(300);
  std::size_t open = engine::AssetBundle::openCount();
  EXPECT_EQ(ResourceManager::Load<engine::TextAsset>("JsonData/table.json"), first);
  EXPECT_EQ(engine::AssetBundle::openCount(), open) << "served from memory";
  Frames(1);
  // The asset leaves the unload list when the next frame looks at its count, not at the moment of
  // the new load, hence the tick before this check.
  EXPECT_FALSE(ResourceManager::_unloadList.Contains(kText)) << "the new reference ends the countdown";
  ResourceManager::Unload(first);
  EXPECT_EQ(Asset(kText)->_unloadTick, 600) << "a fresh countdown";
  Frames(1);
  engine::Ref<engine::TextAsset> ref(first);
  // Together with the frame above this makes 601 frames, and the asset is still alive. A countdown
  // of N releases in frame N + 2, here the 602nd, because it has to pass 0 first.
  Frames(600);
  EXPECT_TRUE(ref) << "released only once the countdown is below 0";
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(ResourceManager::_loadedList.Contains(kText));
  EXPECT_TRUE(ResourceManager::_goInstanceIDList.empty());
  Frames(1);
  EXPECT_EQ(Bundle(kTextBundle), nullptr) << "the registry closes the bundle in the next step";
}

TEST_F(Loader, ABurstOfReleasesIsSpreadOverConsecutiveFrames) {
  ResourceManager::UNLOAD_DELAY_TICK_BASE = 5;
  std::vector<engine::Ref<engine::TextAsset>> refs;
  for (int i = 0; i < 3; ++i) {
    std::string name = "JsonData/t" + std::to_string(i);
    WriteBundle(ResourceManager::GetBundleNameByAssetName(name, false), {{ResourceManager::GetAssetName(name), "x"}});
    refs.emplace_back(ResourceManager::Load<engine::TextAsset>(name));
    ASSERT_TRUE(refs.back());
  }
  // All three are released in the same frame, so any spread in when they go comes from the loader.
  for (auto& r : refs) ResourceManager::Unload(r.get());
  std::vector<int> releasedAt(3, -1);
  for (int frame = 1; frame <= 12; ++frame) {
    Frames(1);
    for (int i = 0; i < 3; ++i)
      if (releasedAt[i] < 0 && !refs[i]) releasedAt[i] = frame;
  }
  // With a base delay of 5 the first goes in frame 5 + 2 = 7, and each later one a frame after the
  // one before. The loop runs to frame 12, so a late release would be recorded as well.
  EXPECT_EQ(releasedAt, (std::vector<int>{7, 8, 9}));
}

TEST_F(Loader, ReleasingAnInstanceOfATemplateDestroysIt) {
  engine::AssetBundleWriter writer;
  writer.Add("Assets/ABResources/Prefabs/hero", engine::ObjectTemplate::kTypeTag,
             R"({"format":"quill-objects","version":1,"objects":[{"name":"hero"}]})");
  WriteWith(writer, "assets_abresources_prefabs_hero");
  engine::ObjectTemplate* hero = ResourceManager::LoadPrefab("Prefabs/hero.prefab");
  ASSERT_NE(hero, nullptr);
  engine::GameObject* instance = engine::Instantiate(*hero);
  ASSERT_NE(instance, nullptr);
  engine::Ref<engine::GameObject> ref(instance);
  // Unload also accepts a scene object. It destroys the copy and leaves the template's count at
  // the 1 that LoadPrefab added.
  ResourceManager::Unload(instance);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Asset("Assets/ABResources/Prefabs/hero")->_refCount, 1) << "the template's reference is untouched";
}

TEST_F(Loader, LoadEffectAsyncReportsEachTemplateAndThenEnds) {
  engine::AssetBundleWriter writer;
  std::vector<std::string> names;
  for (const char* n : {"a", "b", "c"}) {
    names.push_back(std::string("Effects/") + n);
    engine::AssetBundleWriter one;
    one.Add(ResourceManager::GetAssetName(names.back() + ".prefab"), engine::ObjectTemplate::kTypeTag,
            R"({"format":"quill-objects","version":1,"objects":[{"name":"fx"}]})");
    WriteWith(one, ResourceManager::GetBundleNameByAssetName(names.back() + ".prefab", false));
  }
  std::vector<std::pair<float, float>> progress;
  std::vector<std::string> got;
  int over = 0;
  // Progress is reported as the index about to load and the total, so three effects give 0, 1 and
  // 2 of 3 and the last report is not 3 of 3. Templates are handed over under the bare name: a,
  // not Effects/a.
  ResourceManager::LoadEffectAsync(
      names, [&](float i, float n) { progress.emplace_back(i, n); },
      [&](const std::string& name, engine::ObjectTemplate* t) { got.push_back(t ? name : "(none)"); }, [&] { ++over; });
  EXPECT_TRUE(progress.empty()) << "one frame's wait first";
  Frames(1);
  EXPECT_EQ(progress.size(), 1u);
  // One template is handled per frame, so all three are done after frame 3; the end is reported in
  // a frame of its own, the fourth.
  Frames(2);
  EXPECT_EQ(progress, (std::vector<std::pair<float, float>>{{0, 3}, {1, 3}, {2, 3}}));
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(over, 0);
  Frames(1);
  EXPECT_EQ(over, 1);
  int emptyOver = 0;
  // An empty list needs neither of the first two callbacks, and its end still comes a frame later,
  // not inside the call.
  ResourceManager::LoadEffectAsync({}, nullptr, nullptr, [&] { ++emptyOver; });
  EXPECT_EQ(emptyOver, 0);
  Frames(1);
  EXPECT_EQ(emptyOver, 1);
}

TEST_F(Loader, AFailedBundleOpenAnswersEveryWaiterOnceWithNothing) {
  engine::LogCapture log;
  const std::string missing = "Assets/ABResources/Nope/gone";
  int calls = 0, empty = 0;
  auto callback = [&](const std::string&, engine::Asset* asset) {
    ++calls;
    empty += asset == nullptr;
  };
  ResourceManager::LoadAsyncEx(missing, false, callback);
  ResourceManager::LoadAsyncEx(missing, false, callback);
  ASSERT_TRUE(Settle([&] { return calls >= 2; }));
  // Extra frames would show a waiter being answered a second time.
  Run(3);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(empty, 2);
  // Two waiters share one failed request, so the error is logged once and not per callback.
  EXPECT_EQ(log.CountExact(LogLevel::Error, "LoadAsset request error ! assetName:" + missing), 1u);
  EXPECT_EQ(Asset(missing), nullptr);
  EXPECT_EQ(Bundle("assets_abresources_nope_gone"), nullptr) << "the failed bundle is forgotten";
  // Once the bundle exists, a new request finds it.
  WriteBundle("assets_abresources_nope_gone", {{missing, "here"}});
  engine::Asset* found = nullptr;
  ResourceManager::LoadAsyncEx(missing, false, [&](const std::string&, engine::Asset* a) { found = a; });
  ASSERT_TRUE(Settle([&] { return found != nullptr; }));
}

TEST_F(Loader, AnAssetMissingFromItsBundleIsLoggedAndAnswersNothing) {
  engine::LogCapture log;
  const std::string absent = "Assets/ABResources/JsonData/table2";
  // This per-folder bundle exists and opens, but does not hold table2, so the failure lies in the
  // asset and not in the bundle.
  WriteBundle("assets_abresources_jsondata", {{"Assets/ABResources/JsonData/other", "x"}});
  EXPECT_EQ(ResourceManager::LoadSync<engine::Asset>(absent, true), nullptr);
  EXPECT_EQ(log.CountExact(LogLevel::Error, "AssetsLoadMgr assetObj._asset Null " + absent), 1u);
  EXPECT_EQ(Bundle("assets_abresources_jsondata")->_refCount, 0) << "the bundle reference went back";
  int calls = 0;
  ResourceManager::LoadAsyncEx(absent, true, [&](const std::string&, engine::Asset*) { ++calls; });
  // Here the waiter gets no call at all, unlike after a failed bundle open, so the test waits for
  // the asset's record to disappear instead of for a callback.
  ASSERT_TRUE(Settle([&] { return Asset(absent) == nullptr; }));
  Run(2);
  // The earlier failure was not remembered: the asynchronous request tried again and logged its
  // own line.
  EXPECT_EQ(log.CountExact(LogLevel::Error, "AssetsLoadMgr assetObj._asset Null " + absent), 2u);
  EXPECT_EQ(calls, 0);
}

TEST_F(Loader, ReferenceErrorsAreLoggedAndChangeNothing) {
  engine::LogCapture log;
  ResourceManager::AddAssetRef("Assets/ABResources/none");
  EXPECT_EQ(log.CountExact(LogLevel::Error, "AssetsLoadMgr AddAssetRef Error Assets/ABResources/none"), 1u);
  auto* text = ResourceManager::LoadSync<engine::TextAsset>(kText, false);
  ASSERT_NE(text, nullptr);
  ResourceManager::AddAssetRef(kText);
  EXPECT_EQ(Asset(kText)->_refCount, 2);
  // The load and AddAssetRef make 2 references. These two releases bring the count to 0 and start
  // the countdown; the third finds nothing to give back, logs, and leaves the count at 0 instead
  // of going negative.
  ResourceManager::Unload(text);
  ResourceManager::Unload(text);
  EXPECT_TRUE(ResourceManager::_unloadList.Contains(kText));
  ResourceManager::Unload(text);
  EXPECT_EQ(log.CountExact(LogLevel::Error, "AssetsLoadMgr Destroy error ! assetName:" + kText), 1u);
  EXPECT_EQ(Asset(kText)->_refCount, 0);
  // An asset made elsewhere is counted like a loaded one; its name has no bundle.
  auto* made = engine::RuntimeAssets().Create<engine::TextAsset>("made", std::vector<std::uint8_t>{});
  ResourceManager::AddAsset("Made/one", made);
  // Adding a name that is already present is refused with an error.
  ResourceManager::AddAsset("Made/one", made);
  EXPECT_EQ(log.CountExact(LogLevel::Error, "AssetsLoadMgr AddAsset Error Made/one"), 1u);
  ResourceManager::UNLOAD_DELAY_TICK_BASE = 0;
  engine::Ref<engine::TextAsset> ref(made);
  ResourceManager::Unload(made);
  // A countdown of 0 releases in frame 0 + 2 = 2, so three frames cover it. Giving up the bundle
  // then fails under made_one, the per-asset name of Made/one.
  Frames(3);
  EXPECT_FALSE(ref);
  EXPECT_EQ(log.CountExact(LogLevel::Error, "UnLoadAssetbundle error ! assetName:made_one"), 1u);
}

TEST_F(Loader, WithdrawnCallbacksAreNotCalledAndAFailingOneStopsNoOther) {
  std::vector<std::string> calls;
  // Kept in variables because RemoveCallBack must be given the same callback that was passed to
  // LoadAsyncEx.
  Quill::AssetsLoadCallback withdrawn = [&](const std::string&, engine::Asset*) { calls.push_back("withdrawn"); };
  Quill::AssetsLoadCallback sibling = [&](const std::string&, engine::Asset*) { calls.push_back("sibling"); };
  Quill::AssetsLoadCallback first = [&](const std::string&, engine::Asset*) {
    calls.push_back("first");
    // Withdrawn while the loader is going through its waiters: sibling is next in line and must be
    // skipped, although delivery has already begun.
    ResourceManager::RemoveCallBack(kText, sibling);  // during delivery
    throw std::runtime_error("script failure");
  };
  ResourceManager::LoadAsyncEx(kText, false, first);
  ResourceManager::LoadAsyncEx(kText, false, withdrawn);
  ResourceManager::LoadAsyncEx(kText, false, sibling);
  ResourceManager::RemoveCallBack("", withdrawn);
  engine::LogCapture log;
  ASSERT_TRUE(Settle([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(log.Has(LogLevel::Error, "script failure"));
  // Of three requests one was delivered, and only that one holds a reference; the two withdrawn
  // ones count for nothing.
  EXPECT_EQ(Asset(kText)->_refCount, 1);
  EXPECT_TRUE(Asset(kText)->_callbackList.empty());
}

TEST_F(Loader, LoadAsyncIsImmediateUnlessTheBuildLoadsBundlesAsynchronously) {
  // The loader reads its build setting from this component, so it has to exist before the first
  // LoadAsync.
  auto* go = engine::GameObject::Create("BuilderHelper");
  BuilderHelper* settings = go->AddComponent<BuilderHelper>();
  std::string name;
  engine::Asset* asset = nullptr;
  auto callback = [&](const std::string& n, engine::Asset* a) {
    name = n;
    asset = a;
  };
  ResourceManager::LoadAsync<engine::TextAsset>("JsonData/table.json", false, callback);
  // The callback has already run inside the call, and it gets the path as the caller wrote it.
  // LoadAsyncEx, in contrast, reports the asset name it was given.
  EXPECT_EQ(name, "JsonData/table.json");
  EXPECT_NE(asset, nullptr);
  settings->EditorLoadBundle = true;
  engine::Texture2D* texture = nullptr;
  // Kept apart from the pointer, so that a delivery of null would end the wait and fail the check
  // below instead of running until Settle gives up.
  bool called = false;
  auto png = quill::test::SolidPng(4, 2, 10, 20, 30);
  engine::AssetBundleWriter writer;
  // A texture's payload is the PNG file itself, stored in the per-folder bundle where the texture
  // request looks for it.
  writer.Add("Assets/ABResources/UI/Login/bg", "Texture2D", std::string(png.begin(), png.end()));
  WriteWith(writer, "assets_abresources_ui_login");
  ResourceManager::LoadTextureAsync("UI/Login/bg.png", [&](engine::Texture2D* t) {
    texture = t;
    called = true;
  });
  EXPECT_FALSE(called);
  ASSERT_TRUE(Settle([&] { return called; }));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 4);
}

}  // namespace
