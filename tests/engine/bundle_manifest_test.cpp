/*
 * Checks bundle dependency lists from both ends: AssetBundleManifestBuilder turns direct
 * dependencies into a payload or refuses them, and AssetBundleManifest answers queries from such a
 * payload once it is loaded out of a bundle. The reading tests go through Store(), which writes
 * the payload as an asset and loads it back, so handwritten JSON takes the same path as built
 * JSON.
 */
#include <gtest/gtest.h>

#include "bundle_fixture.h"
#include "engine/bundle/asset_bundle_manifest.h"

namespace engine::bundle_test {
namespace {

class BundleManifest : public BundleTest {
 protected:
  // The manifest stored where the host looks for it: the asset "AssetBundleManifest" of the
  // bundle "resources".
  AssetBundleManifest* Store(const std::string& payload) {
    AssetBundleWriter w;
    w.Add(std::string(AssetBundleManifest::kAssetName), std::string(AssetBundleManifest::kTypeTag), payload);
    // A payload the manifest class rejects still makes a valid bundle, so the failure shows up in
    // the load below and not in the opening.
    AssetBundle* resources = AssetBundle::LoadFromFile(Write("resources.ab", w));
    return resources ? resources->LoadAsset<AssetBundleManifest>(std::string(AssetBundleManifest::kAssetName))
                     : nullptr;
  }
};

using Names = std::vector<std::string>;

TEST_F(BundleManifest, ListsAreFullAndTransitiveWithEachDependencyAfterItsOwn) {
  AssetBundleManifestBuilder b;
  b.AddBundle("ui_login", {"ui_common", "fonts"});
  b.AddBundle("ui_common", {"atlas", "fonts"});
  b.AddBundle("atlas", {"shaders"});
  b.AddBundle("fonts", {});
  b.AddBundle("shaders", {});
  b.AddBundle("code", {});
  std::optional<std::string> payload = b.Build();
  ASSERT_TRUE(payload);

  AssetBundleManifest* manifest = Store(*payload);
  ASSERT_NE(manifest, nullptr);
  EXPECT_EQ(manifest->GetAllAssetBundles(), (Names{"atlas", "code", "fonts", "shaders", "ui_common", "ui_login"}));
  // Depth first from ui_login: ui_common leads to atlas, which leads to shaders, giving shaders,
  // atlas; then fonts, then ui_common itself. The direct dependency on fonts comes up again at the
  // end and is not repeated. Opening bundles in list order therefore meets each one after what it
  // needs.
  EXPECT_EQ(manifest->GetAllDependencies("ui_login"), (Names{"shaders", "atlas", "fonts", "ui_common"}));
  EXPECT_EQ(manifest->GetAllDependencies("ui_common"), (Names{"shaders", "atlas", "fonts"}));
  EXPECT_EQ(manifest->GetAllDependencies("atlas"), (Names{"shaders"}));
  EXPECT_EQ(manifest->GetAllDependencies("code"), Names{});
  // A name the manifest does not know gives the same empty list as a bundle without dependencies,
  // and no error is logged.
  EXPECT_EQ(manifest->GetAllDependencies("never_built"), Names{});
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0u);
}

TEST_F(BundleManifest, TheBuilderRefusesWhatTheRegistryCouldNotOpen) {
  // Each case pairs a piece of the expected log message with the bundles to add. The third is a
  // loop over three bundles, a to b to c and back to a, which a check of direct dependencies alone
  // would miss.
  const std::vector<std::pair<const char*, std::vector<std::pair<std::string, Names>>>> cases = {
      {"is unknown", {{"a", {"ghost"}}}},
      {"is itself", {{"a", {"a"}}}},
      {"depends on itself through", {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}},
      {"empty or repeated", {{"a", {}}, {"a", {}}}},
  };
  for (const auto& [reason, bundles] : cases) {
    SCOPED_TRACE(reason);
    // Without this, a message from an earlier case could satisfy the check of a later one.
    log.Clear();
    AssetBundleManifestBuilder b;
    for (const auto& [name, deps] : bundles) b.AddBundle(name, deps);
    EXPECT_EQ(b.Build(), std::nullopt);
    EXPECT_TRUE(log.Has(LogLevel::Error, reason));
  }
}

TEST_F(BundleManifest, AHostileManifestReadsAsNoManifestWithAnError) {
  const std::pair<const char*, const char*> cases[] = {
      {"not JSON", R"({"bundles": [)"},
      {"no bundle list", R"({"bundle": []})"},
      {"entry without a list", R"({"bundles": [{"name": "a"}]})"},
      {"dependency not a name", R"({"bundles": [{"name": "a", "dependencies": [1]}]})"},
      {"unknown dependency", R"({"bundles": [{"name": "a", "dependencies": ["b"]}]})"},
      {"repeated bundle",
       R"({"bundles": [{"name": "a", "dependencies": []}, {"name": "a", "dependencies": []}]})"},
      {"repeated dependency",
       R"({"bundles": [{"name": "a", "dependencies": ["b", "b"]}, {"name": "b", "dependencies": []}]})"},
      {"cycle",
       R"({"bundles": [{"name": "a", "dependencies": ["b"]}, {"name": "b", "dependencies": ["a"]}]})"},
  };
  for (const auto& [what, payload] : cases) {
    SCOPED_TRACE(what);
    log.Clear();
    EXPECT_EQ(Store(payload), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot read 'AssetBundleManifest'"), 1u);
    // Store() leaves its bundle open and a null manifest gives no way to reach it, so it is closed
    // here before the next round writes and opens "resources.ab" again.
    Settle();
  }
}

}  // namespace
}  // namespace engine::bundle_test
