/*
 * Runs one Lua script against the bindings for templates, scroll lists, scenes, progress, records
 * and movies. The fixture writes two small bundles into the package folder, a template and a movie
 * record, and installs a source for one scene. The script stores its results in globals, and the
 * test reads them back as text.
 */
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/bundle/asset_bundle_writer.h"
#include "engine/doc/instantiate.h"
#include "engine/scene/scene_manager.h"
#include "resources/loader/resource_manager.h"
#include "resources/video/video_caches.h"
#include "script_fixture.h"

namespace script_test {
namespace {

// Templates, scenes, records and movies as scripts reach them.
class AssetsLua : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::Application::SetFolders(package.str(), package.str() + "/persistent", package.str() + "/cache", package.str());
    Quill::ResourceManager::Clean();
    engine::AssetBundleWriter bag;
    ASSERT_TRUE(bag.Add("Assets/ABResources/UI/Bag", engine::ObjectTemplate::kTypeTag,
                        R"({"format":"quill-objects","version":1,"objects":[{"name":"Bag"}]})"));
    // The file name is the asset path in lower case with underscores for slashes, which is the
    // name the loader looks for.
    ASSERT_TRUE(bag.Write(SRC::BundlePath(SRC::Source, "assets_abresources_ui_bag")));
    // num is 3 while datas has four bytes, so the script can tell the raw record, "movx", from the
    // movie's length, 3.
    auto movie = engine::RecordAsset::Encode({{"num", std::int32_t{3}}, {"datas", std::vector<std::uint8_t>{'m', 'o', 'v', 'x'}}});
    ASSERT_TRUE(movie);
    engine::AssetBundleWriter intro;
    ASSERT_TRUE(intro.Add("Assets/ABResources/Videos/intro", "USMAsset", *movie));
    ASSERT_TRUE(intro.Write(SRC::BundlePath(SRC::Source, "assets_abresources_videos_intro")));
    VideoCaches::caches.clear();
    engine::SceneManager::SetSceneSource([](const std::string& name) -> engine::SceneManager::SceneBuilder {
      // The source knows "next" alone, yet the script can still make "battle" current through
      // FernScenes.Active.
      if (name != "next") return {};
      return [](engine::Scene&) { return true; };
    });
  }
  void TearDown() override {
    // The cached movie still holds a loader reference from the script, and the cache is static, so
    // it is emptied before the loader is cleaned.
    VideoCaches::caches.clear();
    Quill::ResourceManager::Clean();
    ScriptTest::TearDown();
  }
};

TEST_F(AssetsLua, TemplatesListsScenesAndMoviesAreReachable) {
  Run(R"(
    local parent = engine.GameObject.New('canvas')
    local bag = Quill.PrefabManager.Load('UI\\Bag', parent, false)
    bagName = bag.name
    bagActive = bag.activeSelf

    local source = LoopScrollPrefabSource.New()
    source.Template = Quill.PrefabManager.GetPrefab('UI/Bag')
    local list = engine.GameObject.New('list'):AddComponent('LoopScrollRect')
    list.ReturnItem = function(index) returned = index end
    local item = source:GetObject()
    item.name = '42'
    source:ReturnObject(list, item)
    again = source:GetObject() == item

    FernScenes.Active('battle')
    current = FernScenes.Current

    local loader = Quill.SceneLoader.New()
    loader.Progress = 1
    progress = string.format('%.2f', loader.Progress)
    local op = engine.SceneManager.LoadSceneAsync('next')
    loader:SetAsyncOperation(op)
    loaderDone = loader.IsDone

    local usm = Quill.ResourceManager.LoadUSM('Videos/intro')
    num = usm.num
    datas = usm.datas
    Quill.ResourceManager.Unload(usm)

    local mc = engine.GameObject.New('movie'):AddComponent('engine.MovieController')
    VideoCaches.Play(mc, 'intro', true)
    cached = VideoCaches.IsCached('intro')
    playing = mc.isPlaying
    length = mc.length
    fresh = VideoCaches.LocalExist('trailer.usm')
  )");
  EXPECT_EQ(Global("bagName"), "Bag");
  EXPECT_EQ(Global("bagActive"), "false");
  // The list's ReturnItem gets its index from the item's name, which the script set to 42.
  EXPECT_EQ(Global("returned"), "42");
  // The source hands out the returned item again and does not make a second one.
  EXPECT_EQ(Global("again"), "true");
  EXPECT_EQ(Global("current"), "battle");
  // The loader's own progress of 1 counts for 0.7, and the script reads it before setting an
  // operation.
  EXPECT_EQ(Global("progress"), "0.70");
  // No frame has run since the scene load began, so its operation is still open.
  EXPECT_EQ(Global("loaderDone"), "false");
  EXPECT_EQ(Global("num"), "3");
  EXPECT_EQ(Global("datas"), "movx");
  EXPECT_EQ(Global("cached"), "true");
  EXPECT_EQ(Global("playing"), "true");
  EXPECT_EQ(Global("length"), "3.0");
  EXPECT_EQ(Global("fresh"), "false");
}

}  // namespace
}  // namespace script_test
