#pragma once
// The optional rules file "pack.json" of a pack source: bundle grouping by asset folder and the
// dependencies between bundles.
//
//   {"bundles": [{"path": "UI/Common", "bundle": "ui_common"},
//                {"path": "Effects", "bundle": "asset"}],
//    "dependencies": {"assets_abresources_ui_login": ["ui_common"]},
//    "extras": ["assets_abresources_music"]}
//
// "bundle" is "folder" (one bundle per folder), "asset" (one per asset) or a bundle name; a
// path matches itself and everything below it, and the longest matching path wins. "extras"
// names the bundles of the extra package, fetched in the background while the game runs.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quill::Pack {

struct PackRules {
  struct Group {
    std::string path;
    std::string bundle;
  };
  std::vector<Group> groups;
  std::map<std::string, std::vector<std::string>> dependencies;
  std::vector<std::string> extras;

  // The rule for an asset at `relativePath` (below assets/); nothing for the default.
  std::optional<std::string> GroupFor(std::string_view relativePath) const;

  static std::optional<PackRules> Parse(std::string_view json, std::string& error);
};

// A bundle name as the registry stores it: lower case, no "/" or "\".
bool IsBundleName(std::string_view name);

}  // namespace Quill::Pack
