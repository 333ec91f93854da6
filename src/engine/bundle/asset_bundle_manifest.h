#pragma once
// The dependency manifest of a bundle set, stored as the asset "AssetBundleManifest" in the
// bundle "resources": every bundle's full, transitive dependency list, dependencies of a
// dependency before it, and the list of all bundles.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/asset/asset.h"

namespace engine {

class AssetBundleManifest : public Asset {
 public:
  static constexpr std::string_view kTypeTag = "AssetBundleManifest";
  static constexpr std::string_view kAssetName = "AssetBundleManifest";

  struct Bundle {
    std::string name;
    std::vector<std::string> dependencies;  // full and transitive, in opening order
  };

  AssetBundleManifest(std::string name, std::vector<Bundle> bundles);

  // Empty for a bundle the manifest does not know.
  const std::vector<std::string>& GetAllDependencies(std::string_view bundle) const;
  const std::vector<std::string>& GetAllAssetBundles() const { return names_; }

  // Any thread; nothing, with a reason in `error`, for a payload that is not a sound manifest
  // (unknown or repeated names, a bundle depending on itself, a dependency cycle).
  static std::optional<std::vector<Bundle>> Decode(std::span<const std::uint8_t> payload, std::string& error);

 private:
  std::vector<Bundle> bundles_;
  std::vector<std::string> names_;
  std::unordered_map<std::string_view, std::size_t> byName_;
};

// Builds a manifest payload from each bundle's direct dependencies: the lists are made full
// and transitive, and the bundles listed by name.
class AssetBundleManifestBuilder {
 public:
  void AddBundle(std::string name, std::vector<std::string> directDependencies);
  // Nothing, with a logged error, for an unknown dependency, a repeated bundle or a cycle.
  std::optional<std::string> Build() const;

 private:
  std::vector<AssetBundleManifest::Bundle> direct_;
};

}  // namespace engine
