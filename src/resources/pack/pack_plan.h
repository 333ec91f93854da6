#pragma once
// What a pack source holds: every bundle with its assets, each asset with its type tag and
// payload, read from SRC/lua and SRC/assets by the naming rules of the script loader and the
// asset loader.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "resources/pack/pack_rules.h"

namespace Quill::Pack {

struct PlannedAsset {
  std::string name;
  std::string type;
  std::vector<std::uint8_t> payload;
  std::filesystem::path source;
};

struct PackPlan {
  std::map<std::string, std::vector<PlannedAsset>> bundles;
  std::map<std::string, std::vector<std::string>> dependencies;
  // Below SRC: hidden names, and links to folders and other entries that are no regular file.
  std::vector<std::string> skipped;
};

// Nothing, with a reason naming the file, for a source that cannot be packed (an unreadable
// file, a picture that does not decode, JSON under assets/JsonData or an object document that
// does not parse, a repeated asset name, a dependency on an unknown bundle). A source without
// "assets/JsonData/holdab.json" gets an empty hold list.
std::optional<PackPlan> PlanPackage(const std::filesystem::path& src, const PackRules& rules, std::string& error);

}  // namespace Quill::Pack
