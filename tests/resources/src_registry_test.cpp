/*
 * Exercises the bundle registry SRC: opening bundles with their dependencies, counting references,
 * and closing what is no longer used. An entry moves from _readyABList to _loadingABList when
 * there is room, then to _loadedABList. A release that brings a count to 0 puts the entry in
 * _unloadABList as well, and the next Update closes it. The tests read these static lists and
 * counts directly, and either let frames run the registry's step or call Update themselves.
 */
#include <gtest/gtest.h>

#include "engine/asset/text_asset.h"
#include "engine/log/log.h"
#include "resources_test.h"

namespace {

using engine::LogLevel;

class SRCRegistry : public quill::test::ResourcesTest {
 protected:
  // a depends on b, b on c.
  void WriteChain() {
    WriteBundle("a", {{"A", "a"}});
    WriteBundle("b", {{"B", "b"}});
    WriteBundle("c", {{"C", "c"}});
    WriteManifest({{"a", {"b"}}, {"b", {"c"}}, {"c", {}}});
  }
  // Expects a to hold exactly one reference and nothing but the chain to be open. Unload gives
  // back the references of the whole chain at once, but the three bundles stay open until Update.
  void ExpectChainClosesAfterOneRelease() {
    SRC::Unload("a");
    EXPECT_EQ(Count("a"), 0);
    EXPECT_EQ(Count("b"), 0);
    EXPECT_EQ(Count("c"), 0);
    EXPECT_EQ(SRC::_unloadABList.size(), 3u);
    // Taken after Unload and before Update, so the difference of 3 can come from the closing step
    // alone.
    std::size_t open = engine::AssetBundle::openCount();
    SRC::Update();
    EXPECT_EQ(engine::AssetBundle::openCount(), open - 3);
    EXPECT_TRUE(SRC::_loadedABList.empty());
    EXPECT_TRUE(SRC::_unloadABList.empty());
  }
};

TEST_F(SRCRegistry, ASynchronousOpenOfAChainIsUndoneByOneRelease) {
  WriteChain();
  engine::AssetBundle* a = SRC::LoadSync("a");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->Contains("A"));
  ASSERT_TRUE(Bundle("b") && Bundle("c"));
  // c is needed by a and by b, so its count may be above 1. What matters is that one release of a
  // brings it back to 0.
  EXPECT_GT(Count("c"), 0);
  ASSERT_EQ(Bundle("a")->_depends.size(), 2u);  // the full list: c, then b
  EXPECT_EQ(Bundle("a")->_depends[0]->_abName, "c");
  ExpectChainClosesAfterOneRelease();
}

TEST_F(SRCRegistry, AnAsynchronousOpenOfAChainIsUndoneByOneRelease) {
  WriteChain();
  engine::AssetBundle* got = nullptr;
  int calls = 0;
  SRC::LoadAsync("a", [&](engine::AssetBundle* ab) {
    got = ab;
    ++calls;
  });
  EXPECT_EQ(calls, 0);
  // The two dependencies are queued together with a, which makes three entries before a frame has
  // run.
  EXPECT_EQ(SRC::_loadingABList.size(), 3u);
  ASSERT_TRUE(Settle([&] { return calls > 0; }, 60));
  ASSERT_NE(got, nullptr);
  EXPECT_TRUE(got->Contains("A"));
  EXPECT_EQ(SRC::_loadedABList.size(), 3u);
  EXPECT_TRUE(SRC::_loadingABList.empty());
  ExpectChainClosesAfterOneRelease();
}

TEST_F(SRCRegistry, LoadAsyncOfAnOpenBundleAnswersAtOnceAndReferencesItsDependencies) {
  WriteChain();
  ASSERT_NE(SRC::LoadSync("a"), nullptr);
  // The counts are noted before the second reference, so the test depends on the change and not on
  // how often a dependency is counted.
  int a = Count("a"), b = Count("b"), c = Count("c");
  engine::AssetBundle* got = nullptr;
  SRC::LoadAsync("a", [&](engine::AssetBundle* ab) { got = ab; });
  EXPECT_NE(got, nullptr);
  EXPECT_EQ(Count("a"), a + 1);
  EXPECT_GT(Count("b"), b);
  EXPECT_GT(Count("c"), c);
  SRC::Unload("a");
  EXPECT_EQ(Count("a"), a);
  EXPECT_EQ(Count("b"), b);
  EXPECT_EQ(Count("c"), c);
}

TEST_F(SRCRegistry, TheHundredAndFirstAsynchronousOpenWaitsForRoom) {
  // Without dependencies each bundle takes one loading place, so the places can be counted
  // exactly.
  WriteManifest({});
  const int total = SRC::MAX_LOADING_COUNT + 1;
  // Sized before the loop because the callbacks write into its slots later. Each callback copies
  // its own i.
  std::vector<engine::AssetBundle*> got(total, nullptr);
  for (int i = 0; i < total; ++i) {
    WriteBundle("b" + std::to_string(i), {{"X", "x"}});
    SRC::LoadAsync("b" + std::to_string(i), [&got, i](engine::AssetBundle* ab) { got[i] = ab; });
  }
  // b0 to b99 take the 100 places, which leaves b100, the last one asked for, in the ready list.
  EXPECT_EQ(SRC::_loadingABList.size(), 100u);
  ASSERT_EQ(SRC::_readyABList.size(), 1u);
  EXPECT_TRUE(SRC::_readyABList.Contains("b100"));
  // Let the opens finish without running the registry's step.
  engine::Object::DestroyImmediate(Quill::ResourceManager::Ins()->gameObject());
  ASSERT_TRUE(Settle([] { return (*SRC::_loadingABList.Find("b0"))->_request->isDone(); }, 60));
  // The finished opens still hold their places, since it is the registry's step that takes them
  // out.
  EXPECT_EQ(SRC::_readyABList.size(), 1u);
  // One step must first take in the finished opens and then start the waiting one. In the other
  // order b100 would find no room and stay in the ready list.
  SRC::Update();
  EXPECT_TRUE(SRC::_readyABList.empty());
  EXPECT_TRUE(SRC::_loadingABList.Contains("b100"));
  EXPECT_NE(got[0], nullptr);
  // Makes the component again, so that the frames below run the registry's step and b100 can
  // finish.
  Quill::ResourceManager::Ins();
  ASSERT_TRUE(Settle([&] { return got[100] != nullptr; }, 60));
  EXPECT_EQ(SRC::_loadedABList.size(), 101u);
}

TEST_F(SRCRegistry, ReleaseErrorsNameTheBundle) {
  WriteManifest({});
  WriteBundle("x", {{"X", "x"}});
  engine::LogCapture log;
  SRC::Unload("never");
  EXPECT_EQ(log.CountExact(LogLevel::Error, "UnLoadAssetbundle error ! assetName:never"), 1u);
  ASSERT_NE(SRC::LoadSync("x"), nullptr);
  SRC::Unload("x");
  // No Update has run since the first release, so the entry for x is still there with a count of
  // 0. That gives the count error and not the one for an unknown name.
  SRC::Unload("x");
  EXPECT_EQ(log.CountExact(LogLevel::Error, "UnLoadAssetbundle refCount error ! assetName:x"), 1u);
}

TEST_F(SRCRegistry, AReferenceTakenAgainBeforeTheNextStepKeepsTheBundleOpen) {
  WriteManifest({});
  WriteBundle("x", {{"X", "x"}});
  // Both ways of taking the reference again are tried. The second pass starts from a closed
  // bundle, because the first ends with a release and an Update.
  for (bool async : {false, true}) {
    engine::AssetBundle* first = SRC::LoadSync("x");
    ASSERT_NE(first, nullptr);
    SRC::Unload("x");
    if (async) {
      SRC::LoadAsync("x", nullptr);
    } else {
      SRC::LoadSync("x");
    }
    SRC::Update();
    EXPECT_TRUE(SRC::_unloadABList.empty());
    ASSERT_NE(Bundle("x"), nullptr);
    // The same pointer as before shows that the bundle was kept and not closed and reopened.
    EXPECT_EQ(Bundle("x")->_ab.get(), first);
    EXPECT_EQ(Count("x"), 1);
    SRC::Unload("x");
    SRC::Update();
    EXPECT_EQ(Bundle("x"), nullptr) << "closed once unreferenced";
  }
}

TEST_F(SRCRegistry, TheLocalRevisionComesBeforeThePackage) {
  WriteManifest({});
  WriteBundle("x", {{"X", "package"}});
  WriteBundle("x", {{"X", "local"}}, "local");
  engine::AssetBundle* sync = SRC::GetBundle("x");
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(sync->LoadAsset<engine::TextAsset>("X")->text(), "local");
  // Closed by hand, so that the asynchronous answer below comes from a new open of the file.
  sync->Unload(true);
  engine::AssetBundle* async = nullptr;
  SRC::LoadAsync("x", [&](engine::AssetBundle* ab) { async = ab; });
  ASSERT_TRUE(Settle([&] { return async != nullptr; }, 60));
  EXPECT_EQ(async->LoadAsset<engine::TextAsset>("X")->text(), "local");
}

TEST_F(SRCRegistry, TheNameMapDecidesThePackageFile) {
  WriteManifest({});
  // With a map, package files are stored under their mapped names after the head text.
  WriteBundle("x", {{"X", "plain"}});
  // Stored as f00d.ab, with the bundle's own bytes starting after the four characters of "HEAD".
  WriteBundle("y", {{"Y", "mapped"}}, "package", "HEAD", "f00d");
  ABMap map;
  map.headInfo = "HEAD";
  // The two lists are paired by index: origin[0], "y", is stored as now[0], "f00d".
  map.origin = {"y"};
  map.now = {"f00d"};
  SRC::SetABMap(map);
  // The offset is the length of headInfo, 4 for "HEAD".
  EXPECT_EQ(SRC::abStartIndex, 4u);
  EXPECT_EQ(SRC::GetBundle("x"), nullptr) << "not in the map, though a file of that name exists";
  engine::AssetBundle* y = SRC::GetBundle("y");
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->LoadAsset<engine::TextAsset>("Y")->text(), "mapped");
  y->Unload(true);
  // Asynchronous opens read the package file the same way.
  engine::AssetBundle* async = nullptr;
  SRC::LoadAsync("y", [&](engine::AssetBundle* ab) { async = ab; });
  ASSERT_TRUE(Settle([&] { return async != nullptr; }, 60));
  EXPECT_TRUE(async->Contains("Y"));
}

TEST_F(SRCRegistry, AFailedAsynchronousOpenAnswersEmptyAndIsForgottenOnceReleased) {
  WriteManifest({});
  engine::LogCapture log;
  int calls = 0;
  // A pointer that is neither null nor a real bundle, so that a null answer can be told from no
  // answer. It is never dereferenced.
  engine::AssetBundle* got = reinterpret_cast<engine::AssetBundle*>(1);
  SRC::LoadAsync("missing", [&](engine::AssetBundle* ab) {
    got = ab;
    ++calls;
  });
  ASSERT_TRUE(Settle([&] { return calls > 0; }, 60));
  EXPECT_EQ(got, nullptr);
  ASSERT_TRUE(SRC::_loadedABList.Contains("missing")) << "kept as an open entry without a bundle";
  // The failed entry holds a reference like an open one, so it has to be released before a later
  // open can try the file again.
  SRC::Unload("missing");
  SRC::Update();
  EXPECT_EQ(log.CountExact(LogLevel::Error, "LoadAssetbundle DoUnload error ! assetName:missing"), 1u);
  EXPECT_EQ(Bundle("missing"), nullptr);
  // Once the file exists, the next open finds it.
  WriteBundle("missing", {{"M", "m"}});
  EXPECT_NE(SRC::LoadSync("missing"), nullptr);
}

TEST_F(SRCRegistry, ANameThatLeavesTheBundleFolderIsRefusedAndTheWaiterStillAnswered) {
  WriteManifest({});
  engine::LogCapture log;
  bool answered = false;
  // Stays false if the callback gets a bundle or is not called.
  SRC::LoadAsync("../x", [&](engine::AssetBundle* ab) { answered = ab == nullptr; });
  EXPECT_EQ(log.CountExact(LogLevel::Error, "LoadAssetbundle path error ! assetName:../x"), 1u);
  SRC::Update();
  EXPECT_TRUE(answered);
  // A separator is enough for a refusal, even where the path would stay below the folder.
  EXPECT_EQ(SRC::GetBundle("a/b"), nullptr);
}

TEST(SRCNames, OnlyPlainFileNamesStayInTheBundleFolder) {
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"assets_abresources_ui_login", true}, {"a.b", true}, {"...", true}, {"", false},
      {".", false}, {"..", false}, {"a/b", false}, {"/abs", false}, {"a\\b", false},
      {std::string("a\0b", 3), false}, {"trailing/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SRC::IsPlainFileName(c.name), c.plain) << c.name;
}

TEST_F(SRCRegistry, AMappedFileNameThatLeavesTheFolderIsRefused) {
  ABMap map;
  map.origin = {"y", "z", "../w"};
  // Paired by index with origin: y gets a name that leaves the folder, z a plain one, and "../w" a
  // plain one although the asked name is not.
  map.now = {"../f00d", "f00d", "w"};
  SRC::SetABMap(map);
  EXPECT_EQ(SRC::PackageBundlePath("y"), std::nullopt);
  EXPECT_EQ(SRC::PackageBundlePath("z"), SRC::BundlePath(SRC::Source, "f00d"));
  EXPECT_EQ(SRC::PackageBundlePath("../w"), std::nullopt) << "the asked name is checked too";
}

TEST_F(SRCRegistry, ADependencyReportingToAParentThatWaitsForNoneIsLogged) {
  WriteChain();
  SRC::LoadAsync("b", nullptr);
  // b is still waiting for c. With its counter forced to 0, the report from c finds a parent that
  // expects none, which must be logged without leaving either entry in the loading list.
  Bundle("b")->_dependLoadingCount = 0;
  engine::LogCapture log;
  ASSERT_TRUE(Settle([] { return SRC::_loadingABList.empty(); }, 60));
  EXPECT_EQ(log.CountExact(LogLevel::Error, "LoadAssetbundle depend error ! assetName:c"), 1u);
}

TEST_F(SRCRegistry, ASynchronousOpenFinishesPendingOnesAtOnce) {
  WriteChain();
  int calls = 0;
  // Adds 1 only when the answer is a bundle, so an empty answer would leave calls at 0.
  SRC::LoadAsync("a", [&](engine::AssetBundle* ab) { calls += ab != nullptr; });
  engine::AssetBundle* a = SRC::LoadSync("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(calls, 1) << "the waiter is answered by the synchronous open";
  EXPECT_EQ(SRC::_loadedABList.size(), 3u);
  EXPECT_TRUE(SRC::_loadingABList.empty());
  // The asynchronous and the synchronous open each took a reference, so two releases are needed to
  // reach 0.
  SRC::Unload("a");
  SRC::Unload("a");
  EXPECT_EQ(Count("a"), 0);
  EXPECT_EQ(Count("b"), 0);
  EXPECT_EQ(Count("c"), 0);
}

TEST_F(SRCRegistry, WithoutAManifestBundlesOpenWithoutDependencies) {
  WriteBundle("a", {{"A", "a"}});
  EXPECT_NE(SRC::LoadSync("a"), nullptr);
  EXPECT_TRUE(Bundle("a")->_depends.empty());
}

TEST_F(SRCRegistry, HeldBundlesStayOpenUntilClean) {
  WriteChain();
  std::string error;
  auto hold = SRC::HoldAB::Parse(R"({"names": ["a"]})", error);
  ASSERT_TRUE(hold) << error;
  SRC::HandleAB(hold->names);
  Frames(3);
  EXPECT_NE(Bundle("a"), nullptr);
  // "names" has to be a list; a single string is refused.
  EXPECT_FALSE(SRC::HoldAB::Parse(R"({"names": "a"})", error));
  // Clean closes everything, an open still in flight included.
  SRC::LoadAsync("late", nullptr);
  WriteBundle("late2", {{"L", "l"}});
  // This open has a file to find while "late" had none when asked for, so Clean meets both kinds
  // in flight.
  SRC::LoadAsync("late2", nullptr);
  SRC::Clean();
  EXPECT_EQ(engine::AssetBundle::openCount(), 0u);
  EXPECT_FALSE(SRC::mainManifest);
  // A result that arrives after Clean would show up here as an open bundle.
  Frames(3);
  EXPECT_EQ(engine::AssetBundle::openCount(), 0u);
}

}  // namespace
