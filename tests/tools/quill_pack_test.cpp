#include <gtest/gtest.h>

#include <filesystem>

#include "engine/asset/text_asset.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"
#include "support/pictures.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace {

using quill::test::RunProcess;
namespace fs = std::filesystem;

class QuillPack : public quill::test::WorldTest {
 protected:
  void TearDown() override {
    Quill::ResourceManager::Clean();
    SRC::Clean();
    WorldTest::TearDown();
  }
};

TEST_F(QuillPack, PacksTheFixtureIntoAPackageTheRegistryOpens) {
  quill::test::TempDir root;
  fs::copy(fs::path(QUILL_FIXTURES) / "pack", root.path() / "src", fs::copy_options::recursive);
  auto png = quill::test::SolidPng(2, 2, 1, 2, 3);
  root.Write("src/assets/UI/Login/bg.png", std::string(png.begin(), png.end()));
  auto run = RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/out"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, "quill pack: 7 bundles, 8 assets in " + root.str() + "/out/package\n");

  SRC::Source = {};
  SRC::Source.folder = root.str() + "/out/package";
  SRC::Local = {};
  engine::AssetBundle* resources = SRC::GetBundle("resources");
  ASSERT_NE(resources, nullptr);
  SRC::mainManifest = resources->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
  resources->Unload(false);
  ASSERT_TRUE(SRC::mainManifest);
  EXPECT_NE(Quill::ResourceManager::LoadSprite("UI/Login/bg.png"), nullptr);
  EXPECT_NE(Quill::ResourceManager::LoadPrefab("Prefabs/hero.prefab"), nullptr);
  EXPECT_NE(Quill::ResourceManager::Load<engine::TextAsset>("JsonData/holdab.json"), nullptr);
}

TEST(QuillPackErrors, BadInvocationsGiveOneClearLineAndANonZeroExit) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {{"pack", "/nonexistent/src", "/tmp/out"}, "quill pack: source folder '/nonexistent/src' does not exist\n"},
      {{"pack", "/tmp"}, "quill pack: give a source folder and an output folder\n"},
      {{"pack", "/tmp", "/tmp/o", "--head", "x"}, "quill pack: --head needs --prefix\n"},
      {{"pack", "/tmp", "/tmp/o", "--bogus"}, "quill pack: unknown option --bogus\n"},
  };
  for (const Case& c : cases) {
    auto run = RunProcess(QUILL_BINARY, c.args);
    EXPECT_EQ(run.exitCode, 2) << c.line;
    EXPECT_EQ(run.output, c.line);
  }
}

}  // namespace
