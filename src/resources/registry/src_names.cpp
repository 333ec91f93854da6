// Where the registry finds a bundle: file names, the name map, the dependency manifest.
#include <nlohmann/json.hpp>

#include "core/path/define.h"
#include "resources/registry/src.h"

// Both separators are refused on every platform, and NUL because it would end the path early in a
// C call. Dots within a name are fine: "a..b" passes, ".." does not.
bool SRC::IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

void SRC::SetABMap(ABMap map) {
  // Measured before the move, which may leave map.headInfo empty. Four letters of which one is é
  // count as 5.
  abStartIndex = map.headInfo.size();  // std::string holds UTF-8 bytes
  abMap = std::move(map);
}

std::optional<SRC::HoldAB> SRC::HoldAB::Parse(std::string_view json, std::string& error) {
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  // Only an object can be searched by key; anything else gets the end iterator and is refused by
  // the next test. An empty array passes and gives no names.
  auto names = doc.is_object() ? doc.find("names") : doc.end();
  if (doc.is_discarded() || !doc.is_object() || names == doc.end() || !names->is_array()) {
    error = "not a JSON object with an array \"names\"";
    return std::nullopt;
  }
  HoldAB hold;
  for (const auto& name : *names) {
    if (!name.is_string()) {
      error = "\"names\" holds something other than a text";
      return std::nullopt;
    }
    hold.names.push_back(name.get<std::string>());
  }
  return hold;
}

const std::vector<std::string>& SRC::Dependencies(const std::string& name) {
  // Static, so the returned reference stays valid when there is no manifest.
  static const std::vector<std::string> none;
  const engine::AssetBundleManifest* manifest = mainManifest.get();
  return manifest ? manifest->GetAllDependencies(name) : none;
}

// "{0}/{1}/{2}.ab", put together by hand: every asynchronous open asks for it in the frame.
std::string SRC::BundlePath(const SRCEnv& env, const std::string& fileName) {
  std::string path;
  // The 5 covers two slashes and the three characters of ".ab".
  path.reserve(env.folder.size() + DEFINE::RESOURCES.size() + fileName.size() + 5);
  path.append(env.folder).append(1, '/').append(DEFINE::RESOURCES).append(1, '/').append(fileName).append(".ab");
  return path;
}

std::optional<std::string> SRC::PackageBundlePath(const std::string& name) {
  std::optional<std::string> mapped;
  if (!abMap.empty()) {
    mapped = abMap.FileName(name);
    // With a map in place, a name missing from it has no package file; the name itself is used
    // only while the map is empty.
    if (!mapped) return std::nullopt;
  }
  const std::string& file = mapped ? *mapped : name;
  if (!IsPlainFileName(name) || (mapped && !IsPlainFileName(file))) return std::nullopt;
  return BundlePath(Source, file);
}

// Returns its own pointer, so the object outlives a later change of the lists.
SRC::ObjectPtr SRC::Find(const std::string& name) {
  for (auto* list : {&_loadedABList, &_loadingABList, &_readyABList})
    if (ObjectPtr* found = list->Find(name)) return *found;
  return nullptr;
}
