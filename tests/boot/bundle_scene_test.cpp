/*
 * Checks that a scene present only in an asset bundle loads by its short name, and that a JSON
 * document of that name in the package folder wins over it. The fixture writes a scene bundle and
 * a "resources" bundle holding the manifest, loads that manifest into SRC::mainManifest and then
 * installs PackageScenes. The name of the first root object tells which source was used.
 */
#include <gtest/gtest.h>

#include "boot/package_scenes.h"
#include "engine/app/application.h"
#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/bundle/asset_bundle_writer.h"
#include "engine/doc/scene_asset.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene_manager.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace {

class BundleScene : public quill::test::WorldTest {
 protected:
  quill::test::TempDir package;

  void SetUp() override {
    WorldTest::SetUp();
    engine::Application::SetFolders(package.str(), package.str() + "/p", package.str() + "/c", package.str());
    Quill::ResourceManager::Clean();
    SRC::Clean();
    // The folder has to be set before the first BundlePath call, because both bundles are written
    // to paths built from SRC::Source.
    SRC::Source = {};
    SRC::Source.folder = package.str();
    SRC::Local = {};
    engine::AssetBundleWriter scene;
    ASSERT_TRUE(scene.Add("Assets/ABResources/Scenes/arena", engine::SceneAsset::kTypeTag,
                          R"({"format":"quill-objects","version":1,"objects":[{"name":"from the bundle"}]})"));
    ASSERT_TRUE(scene.Write(SRC::BundlePath(SRC::Source, "assets_abresources_scenes_arena")));
    engine::AssetBundleManifestBuilder builder;
    // The bundle name is the asset path in lower case with "/" turned into "_".
    builder.AddBundle("assets_abresources_scenes_arena", {});
    engine::AssetBundleWriter manifest;
    ASSERT_TRUE(manifest.Add("AssetBundleManifest", "AssetBundleManifest", *builder.Build()));
    ASSERT_TRUE(manifest.Write(SRC::BundlePath(SRC::Source, "resources")));
    engine::AssetBundle* resources = SRC::GetBundle("resources");
    ASSERT_NE(resources, nullptr);
    SRC::mainManifest = resources->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
    resources->Unload(false);
    PackageScenes::Install();
  }
  void TearDown() override {
    Quill::ResourceManager::Clean();
    SRC::Clean();
    WorldTest::TearDown();
  }
  static std::string FirstRoot() {
    auto roots = engine::SceneManager::GetActiveScene()->GetRootGameObjects();
    // A scene without roots gives "", so the comparison fails instead of indexing an empty list.
    return roots.empty() ? "" : roots[0]->name();
  }
};

TEST_F(BundleScene, ASceneOnlyInABundleLoadsByNameAndThePackagesOwnDocumentComesFirst) {
  ASSERT_TRUE(engine::SceneManager::LoadScene("arena"));
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "arena");
  EXPECT_EQ(FirstRoot(), "from the bundle");

  package.Write("scenes/arena.json", R"({"format":"quill-objects","version":1,"objects":[{"name":"from the package"}]})");
  // The bundle is still there, so this second load proves precedence.
  ASSERT_TRUE(engine::SceneManager::LoadScene("arena"));
  EXPECT_EQ(FirstRoot(), "from the package");
  EXPECT_FALSE(engine::SceneManager::LoadScene("elsewhere"));
}

}  // namespace
