#pragma once
// The world of a registry or loader test: a package folder and a local revision folder under a
// temporary folder, bundles written into them, the registry and the loader empty before and
// after, and the loader's component made, so that every frame runs both steps.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/bundle/asset_bundle.h"
#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/bundle/asset_bundle_writer.h"
#include "engine/loop/player_loop.h"
#include "engine/loop/worker_pool.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace quill::test {

class ResourcesTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Quill::ResourceManager::Clean();
    SRC::Clean();
    SRC::Source = {};
    SRC::Source.folder = dir.str() + "/package";
    SRC::Local = {};
    SRC::Local.folder = dir.str() + "/local";
    SRC::SetABMap({});
    Quill::ResourceManager::UNLOAD_DELAY_TICK_BASE = 600;
    Quill::ResourceManager::Ins();
  }
  void TearDown() override {
    Quill::ResourceManager::Clean();
    SRC::Clean();
    SRC::SetABMap({});
    WorldTest::TearDown();
  }

  // A bundle of text assets (name -> text) in the package folder, preceded by `head`.
  void WriteBundle(const std::string& bundle, const std::map<std::string, std::string>& texts,
                   const std::string& folder = "package", const std::string& head = "", std::string file = "") {
    engine::AssetBundleWriter writer;
    for (const auto& [name, text] : texts) writer.Add(name, "TextAsset", text);
    WriteWith(writer, bundle, folder, head, file);
  }
  void WriteWith(const engine::AssetBundleWriter& writer, const std::string& bundle, const std::string& folder = "package",
                 const std::string& head = "", std::string file = "") {
    std::filesystem::create_directories(dir.path() / folder / "resources");
    if (file.empty()) file = bundle;
    ASSERT_TRUE(writer.Write((dir.path() / folder / "resources" / (file + ".ab")).string(), head));
  }
  // The manifest bundle "resources" with these direct dependencies, loaded as SRC's manifest.
  void WriteManifest(const std::map<std::string, std::vector<std::string>>& direct) {
    engine::AssetBundleManifestBuilder builder;
    for (const auto& [name, deps] : direct) builder.AddBundle(name, deps);
    auto payload = builder.Build();
    ASSERT_TRUE(payload);
    engine::AssetBundleWriter writer;
    writer.Add("AssetBundleManifest", "AssetBundleManifest", *payload);
    WriteWith(writer, "resources");
    LoadManifest();
  }
  static void LoadManifest() {
    engine::AssetBundle* bundle = SRC::GetBundle("resources");
    ASSERT_NE(bundle, nullptr);
    SRC::mainManifest = bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
    bundle->Unload(false);
    ASSERT_TRUE(SRC::mainManifest);
  }

  // Frames until `done` holds, at most `maxFrames`; before each frame the file work already
  // handed to the workers is let finish, so its results land in that frame.
  static bool Settle(const std::function<bool()>& done, int maxFrames = 60) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      engine::WorkerPool::Shared().WaitIdle();
      engine::PlayerLoop::Tick(1.0 / 60);
    }
    return done();
  }

  static SRC::AssetBundleObject* Bundle(const std::string& name) { return SRC::Find(name).get(); }
  static int Count(const std::string& name) {
    SRC::AssetBundleObject* object = Bundle(name);
    return object ? object->_refCount : -1;
  }
  static Quill::ResourceManager::AssetObject* Asset(const std::string& assetName) {
    for (auto* list : {&Quill::ResourceManager::_loadedList, &Quill::ResourceManager::_loadingList})
      if (auto* found = list->Find(assetName)) return found->get();
    return nullptr;
  }

  TempDir dir;
};

}  // namespace quill::test
