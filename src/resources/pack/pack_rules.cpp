/*
 * Checks the rules file entry by entry and answers which group an asset falls under. Parse stops
 * at the first malformed entry; a missing key leaves its list empty. It checks form only: whether
 * a named bundle has assets is settled by PlanPackage, and GroupFor gives back the words "folder"
 * and "asset" as they stand for the planner to interpret.
 */
#include "resources/pack/pack_rules.h"

#include <nlohmann/json.hpp>

namespace Quill::Pack {

bool IsBundleName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Only A to Z is refused among letters, so digits, spaces and bytes of UTF-8 text pass.
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0' || (c >= 'A' && c <= 'Z')) return false;
  return true;
}

std::optional<std::string> PackRules::GroupFor(std::string_view relativePath) const {
  const Group* best = nullptr;
  for (const Group& g : groups) {
    // The character after the prefix has to be a slash, so the path "UI" covers "UI/a.png" but not
    // "UIExtra/a.png".
    bool match = relativePath == g.path ||
                 (relativePath.size() > g.path.size() && relativePath.substr(0, g.path.size()) == g.path &&
                  relativePath[g.path.size()] == '/');
    // Strictly longer wins, so of two groups with the same path the first in the file counts.
    if (match && (!best || g.path.size() > best->path.size())) best = &g;
  }
  if (!best) return std::nullopt;
  return best->bundle;
}

std::optional<PackRules> PackRules::Parse(std::string_view json, std::string& error) {
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "pack.json is not a JSON object";
    return std::nullopt;
  }
  PackRules rules;
  if (auto it = doc.find("bundles"); it != doc.end()) {
    if (!it->is_array()) {
      error = "pack.json: \"bundles\" is not an array";
      return std::nullopt;
    }
    for (const auto& g : *it) {
      // contains() must come before indexing, as reading a missing key of a constant JSON object
      // is undefined.
      if (!g.is_object() || !g.contains("path") || !g["path"].is_string() || !g.contains("bundle") ||
          !g["bundle"].is_string()) {
        error = "pack.json: every entry of \"bundles\" needs the texts \"path\" and \"bundle\"";
        return std::nullopt;
      }
      // Trailing slashes are dropped next, because GroupFor expects the slash behind the path:
      // "UI/" becomes "UI".
      Group group{g["path"].get<std::string>(), g["bundle"].get<std::string>()};
      while (!group.path.empty() && group.path.back() == '/') group.path.pop_back();
      if (group.bundle != "folder" && group.bundle != "asset" && !IsBundleName(group.bundle)) {
        error = "pack.json: \"" + group.bundle + "\" is not a bundle name (lower case, no \"/\")";
        return std::nullopt;
      }
      rules.groups.push_back(std::move(group));
    }
  }
  if (auto it = doc.find("dependencies"); it != doc.end()) {
    if (!it->is_object()) {
      error = "pack.json: \"dependencies\" is not an object";
      return std::nullopt;
    }
    for (const auto& [bundle, list] : it->items()) {
      if (!list.is_array()) {
        error = "pack.json: the dependencies of \"" + bundle + "\" are not an array";
        return std::nullopt;
      }
      // An empty list still makes an entry, so PlanPackage still requires that bundle to have
      // assets.
      auto& out = rules.dependencies[bundle];
      for (const auto& d : list) {
        if (!d.is_string()) {
          error = "pack.json: the dependencies of \"" + bundle + "\" hold something other than a text";
          return std::nullopt;
        }
        out.push_back(d.get<std::string>());
      }
    }
  }
  if (auto it = doc.find("extras"); it != doc.end()) {
    if (!it->is_array()) {
      error = "pack.json: \"extras\" is not an array";
      return std::nullopt;
    }
    for (const auto& name : *it) {
      if (!name.is_string() || !IsBundleName(name.get<std::string>())) {
        error = "pack.json: \"extras\" holds something other than a bundle name";
        return std::nullopt;
      }
      rules.extras.push_back(name.get<std::string>());
    }
  }
  return rules;
}

}  // namespace Quill::Pack
