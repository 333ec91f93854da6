/*
 * Loads a scene whose object document is stored in an asset bundle. The fixture writes one bundle
 * for "battle" with a single object named "boss", then installs a scene source that fetches the
 * document with Quill::BundleScenes::Find and builds it when the scene loads. One test goes the
 * whole way through DELETE::FernScenes; the other asks Find directly for names without a bundle.
 */
#include <gtest/gtest.h>

#include "engine/doc/object_document.h"
#include "engine/doc/scene_asset.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/scene/scene_manager.h"
#include "resources/resources_test.h"
#include "resources/scenes/bundle_scenes.h"
#include "resources/scenes/delete_fern_scenes.h"

namespace {

class BundledScenes : public quill::test::ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    engine::AssetBundleWriter writer;
    writer.Add("Assets/ABResources/Scenes/battle", engine::SceneAsset::kTypeTag,
               R"({"format":"quill-objects","version":1,"objects":[{"name":"boss"}]})");
    WriteWith(writer, "assets_abresources_scenes_battle");
    WriteManifest({{"assets_abresources_scenes_battle", {}}});
    engine::SceneManager::SetSceneSource([](const std::string& name) -> engine::SceneManager::SceneBuilder {
      engine::Json document = Quill::BundleScenes::Find(name);
      // An empty builder tells the scene manager that the source has no such scene.
      if (document.is_null()) return {};
      return [document](engine::Scene&) {
        engine::DocumentContext context;
        engine::ObjectDocument::Build(document, nullptr, context);
        return context.errors == 0;
      };
    });
  }
};

TEST_F(BundledScenes, ASceneInABundleLoadsByItsName) {
  bool done = false;
  DELETE::FernScenes::Ins()->LoadAsync("battle", false, [&] { done = true; });
  ASSERT_TRUE(TickUntil([&] { return done; }, 100, 0.1));
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  EXPECT_EQ(active->name(), "battle");
  ASSERT_EQ(active->rootCount(), 1u);
  EXPECT_EQ(active->GetRootGameObjects()[0]->name(), "boss");
}

TEST_F(BundledScenes, ANameNoBundleHoldsOpensNothing) {
  engine::LogCapture log;
  // The unknown name, the parent path and the empty name give a null document without an open
  // error, and leave no bundle open.
  for (const char* name : {"town", "../battle", ""}) EXPECT_TRUE(Quill::BundleScenes::Find(name).is_null()) << name;
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "cannot open"), 0u);
  EXPECT_EQ(engine::AssetBundle::openCount(), 0u);
}

}  // namespace
