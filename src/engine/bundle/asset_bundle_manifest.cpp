/*
 * Reads, checks and writes the dependency lists of a set of bundles as JSON. Decode parses a
 * payload into bundles, and the builder's Build turns direct dependencies into full lists; both
 * pass through Validate, which refuses bad names and, through FindCycle, cycles. Build relies on
 * that check, as its recursion would not end on a cycle. Lookups go through maps keyed by views of
 * the bundles' own names, so the vector behind such a map must stay unchanged while the map is
 * used. At the end the manifest is registered as an asset type.
 */
#include "engine/bundle/asset_bundle_manifest.h"

#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/asset/asset_types.h"
#include "engine/log/log.h"

namespace engine {
namespace {

using Graph = std::vector<AssetBundleManifest::Bundle>;

// The first bundle on a dependency cycle, or empty. Iterative, so a long chain cannot exhaust
// the stack.
std::string FindCycle(const Graph& graph, const std::unordered_map<std::string_view, std::size_t>& byName) {
  // Open marks a bundle on the path now being followed, Done one whose dependencies were all
  // followed without meeting a cycle; Done bundles are not entered again.
  enum Mark : char { Unseen, Open, Done };
  std::vector<Mark> marks(graph.size(), Unseen);
  std::vector<std::pair<std::size_t, std::size_t>> stack;  // bundle, next dependency
  for (std::size_t root = 0; root < graph.size(); ++root) {
    if (marks[root] != Unseen) continue;
    stack.push_back({root, 0});
    marks[root] = Open;
    while (!stack.empty()) {
      auto& [at, next] = stack.back();
      if (next == graph[at].dependencies.size()) {
        marks[at] = Done;
        stack.pop_back();
        continue;
      }
      // `next` moves on before the push below, which may reallocate the stack and leave `at` and
      // `next` dangling.
      std::size_t dep = byName.at(graph[at].dependencies[next++]);
      // Meeting an Open bundle closes a loop. With A on B, B on C and C on B, the walk from A
      // returns B, not A.
      if (marks[dep] == Open) return graph[dep].name;
      if (marks[dep] == Unseen) {
        marks[dep] = Open;
        stack.push_back({dep, 0});
      }
    }
  }
  // Empty can stand for "no cycle" because Validate refuses empty names before it calls this.
  return {};
}

// Checks names and dependencies; fills `byName`.
bool Validate(const Graph& graph, std::unordered_map<std::string_view, std::size_t>& byName, std::string& error) {
  // All names are entered before any dependency is checked, so a bundle may list one that comes
  // later.
  for (std::size_t i = 0; i < graph.size(); ++i)
    if (graph[i].name.empty() || !byName.emplace(graph[i].name, i).second) {
      error = fmt::format("bundle name '{}' is empty or repeated", graph[i].name);
      return false;
    }
  for (const auto& b : graph) {
    std::set<std::string_view> seen;
    for (const auto& d : b.dependencies) {
      // The insert comes last, so a name is recorded only after it has passed the other two tests.
      const char* problem = d == b.name            ? "which is itself"
                            : !byName.count(d)         ? "which is unknown"
                            : !seen.insert(d).second ? "twice"
                                                     : nullptr;
      if (problem) {
        error = fmt::format("bundle '{}' lists '{}' {}", b.name, d, problem);
        return false;
      }
    }
  }
  // Has to follow the loop above: FindCycle looks names up with `at`, which throws for an unknown
  // one.
  std::string cycle = FindCycle(graph, byName);
  if (!cycle.empty()) {
    error = fmt::format("bundle '{}' depends on itself through its dependencies", cycle);
    return false;
  }
  return true;
}

}  // namespace

AssetBundleManifest::AssetBundleManifest(std::string name, std::vector<Bundle> bundles)
    : Asset(std::move(name)), bundles_(std::move(bundles)) {
  // The keys are views into the strings of `bundles_`, so that vector must not be changed after
  // this.
  for (std::size_t i = 0; i < bundles_.size(); ++i) {
    names_.push_back(bundles_[i].name);
    byName_.emplace(bundles_[i].name, i);
  }
}

const std::vector<std::string>& AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
  // Static, so the reference returned for an unknown bundle stays valid after the call.
  static const std::vector<std::string> none;
  auto it = byName_.find(bundle);
  return it == byName_.end() ? none : bundles_[it->second].dependencies;
}

std::optional<std::vector<AssetBundleManifest::Bundle>> AssetBundleManifest::Decode(
    std::span<const std::uint8_t> payload, std::string& error) {
  // The last argument turns exceptions off; malformed text gives a discarded value, tested on the
  // next line.
  nlohmann::json doc = nlohmann::json::parse(payload.begin(), payload.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("bundles") || !doc["bundles"].is_array()) {
    error = "manifest is not a JSON object with a \"bundles\" array";
    return std::nullopt;
  }
  Graph graph;
  for (const auto& item : doc["bundles"]) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
        !item.contains("dependencies") || !item["dependencies"].is_array()) {
      error = "manifest entry is not an object with a \"name\" and a \"dependencies\" array";
      return std::nullopt;
    }
    Bundle b{item["name"].get<std::string>(), {}};
    for (const auto& d : item["dependencies"]) {
      if (!d.is_string()) {
        error = fmt::format("bundle '{}' lists a dependency that is not a name", b.name);
        return std::nullopt;
      }
      b.dependencies.push_back(d.get<std::string>());
    }
    graph.push_back(std::move(b));
  }
  std::unordered_map<std::string_view, std::size_t> byName;
  if (!Validate(graph, byName, error)) return std::nullopt;
  return graph;
}

void AssetBundleManifestBuilder::AddBundle(std::string name, std::vector<std::string> directDependencies) {
  direct_.push_back({std::move(name), std::move(directDependencies)});
}

std::optional<std::string> AssetBundleManifestBuilder::Build() const {
  std::string error;
  std::unordered_map<std::string_view, std::size_t> byName;
  if (!Validate(direct_, byName, error)) {
    Debug::LogError(fmt::format("AssetBundleManifestBuilder: {}", error));
    return std::nullopt;
  }
  // Depth first over the direct dependencies in their given order, each listed after its own
  // dependencies, so opening a list in order opens the leaves first. Safe: there is no cycle.
  std::vector<std::vector<std::string>> full(direct_.size());
  std::vector<bool> built(direct_.size(), false);
  // Takes itself as `self` because a lambda cannot name itself. If a lists b and c, and both list
  // d, a gets d, b, c: d comes in with b and is skipped the second time, by `listed`.
  auto build = [&](auto& self, std::size_t i) -> void {
    if (built[i]) return;
    std::vector<std::string>& out = full[i];
    // Its views point into `direct_` and into finished lists, never into `out`, whose strings may
    // move as it grows.
    std::set<std::string_view> listed;
    for (const std::string& d : direct_[i].dependencies) {
      std::size_t j = byName.at(d);
      self(self, j);
      for (const std::string& dd : full[j])
        if (listed.insert(dd).second) out.push_back(dd);
      if (listed.insert(d).second) out.push_back(d);
    }
    built[i] = true;
  };
  nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
  std::vector<std::size_t> order(direct_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorting indices leaves `direct_` in place, so the positions in `byName` stay right, and the
  // bundles come out in the same order however they were added.
  std::sort(order.begin(), order.end(), [&](auto a, auto b) { return direct_[a].name < direct_[b].name; });
  for (std::size_t i : order) {
    build(build, i);
    bundles.push_back({{"name", direct_[i].name}, {"dependencies", full[i]}});
  }
  // The ordered JSON type keeps keys as inserted, "name" before "dependencies"; the text is
  // indented by one space.
  return nlohmann::ordered_json{{"bundles", std::move(bundles)}}.dump(1);
}

namespace {

// Splits the work in two: `decode` only parses and checks bytes, without touching a store, and
// `create` builds the asset in the maker's store.
AssetDecoder ManifestDecoder() {
  AssetDecoder d;
  d.decode = [](std::vector<std::uint8_t> bytes, std::string& error) -> std::any {
    auto bundles = AssetBundleManifest::Decode(bytes, error);
    return bundles ? std::any(std::move(*bundles)) : std::any();
  };
  d.create = [](AssetMaker& maker, std::any& decoded, std::string&) -> Asset* {
    // Moves the bundles out of `decoded`, which must hold exactly the vector type stored by
    // `decode`, or the cast throws.
    return maker.store().Create<AssetBundleManifest>(
        maker.name(), std::any_cast<std::vector<AssetBundleManifest::Bundle>>(std::move(decoded)));
  };
  return d;
}

const AssetTypeRegistration<AssetBundleManifest> manifest(AssetBundleManifest::kTypeTag, ManifestDecoder());

}  // namespace
}  // namespace engine
