/*
 * Turns a source folder into a plan held in memory: files are listed in sorted order, read,
 * checked and given a type tag and payload, then filed under a bundle. PlanPackage runs scripts
 * first and assets second, both adding to the same PackPlan, and checks the rules' dependencies
 * and extras last, when every bundle is known. Scripts share one fixed bundle; assets pass through
 * PlanAsset, which picks storage and bundle. The first failure ends the planning and only its
 * reason comes back.
 */
#include "resources/pack/pack_plan.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/path/define.h"
#include "engine/asset/image_decode.h"
#include "engine/asset/record_asset.h"
#include "engine/asset/text_asset.h"
#include "engine/doc/instantiate.h"
#include "engine/doc/object_document.h"
#include "engine/doc/scene_asset.h"
#include "resources/loader/resource_manager.h"
#include "resources/pack/cue_sheet_folders.h"
#include "resources/records/data_record.h"

namespace fs = std::filesystem;

namespace Quill::Pack {
namespace {

constexpr std::string_view kTableFolder = "JsonData/";
// The hold list the host reads at every start; an empty one when the source brings none.
constexpr std::string_view kHoldList = "JsonData/holdab.json";
constexpr std::string_view kEmptyHoldList = "{\"names\": []}\n";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Regular files below `root`, by relative path with "/", sorted; hidden names, links to folders
// and entries that are no regular file go to `skipped` (as paths relative to `root`'s parent).
std::optional<std::vector<std::string>> FilesBelow(const fs::path& root, std::vector<std::string>& skipped,
                                                   std::string& error) {
  std::vector<std::string> files;
  // Both source folders add to one skipped list; remembering its length lets the sort below touch
  // just this call's entries, so those of "lua" stay ahead of those of "assets".
  const std::size_t listedBefore = skipped.size();
  std::error_code ec;
  // A missing folder is an empty source, not an error, so a pack may have no scripts.
  if (!fs::is_directory(root, ec)) return files;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::string shown = it->path().lexically_relative(root.parent_path()).generic_string();
    if (it->path().filename().string().starts_with(".")) {
      // A hidden folder is listed once as skipped and not entered, so nothing below it is packed
      // or listed.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      skipped.push_back(shown);
      continue;
    }
    // The test follows links, so a link to a file is packed under the link's name. Linked folders
    // are not entered by the iterator and are listed as skipped in the branch after.
    if (it->is_regular_file(ec)) {
      files.push_back(it->path().lexically_relative(root).generic_string());
    } else if (!it->is_directory(ec) || it->is_symlink(ec)) {
      skipped.push_back(shown);
    }
  }
  // A listing error ends the loop, so it is looked at here; without this a half-read folder would
  // pass as complete.
  if (ec) {
    error = fmt::format("cannot list '{}': {}", root.string(), ec.message());
    return std::nullopt;
  }
  // Directory order is up to the file system; sorting gives the same plan for the same files.
  std::sort(files.begin(), files.end());
  std::sort(skipped.begin() + static_cast<std::ptrdiff_t>(listedBefore), skipped.end());
  return files;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || !in.is_open()) {
    error = fmt::format("cannot read '{}'", path.string());
    return std::nullopt;
  }
  return bytes;
}

struct Stored {
  std::string type;
  std::vector<std::uint8_t> payload;
};

std::optional<Stored> Record(const std::string& tag, std::vector<engine::RecordAsset::Field> fields, std::string& error) {
  auto payload = engine::RecordAsset::Encode(fields);
  if (!payload) {
    error = "cannot encode the record";
    return std::nullopt;
  }
  return Stored{tag, std::move(*payload)};
}

// Records of the middleware and binary data: the bytes and their count.
std::optional<Stored> CountedBytes(const std::string& tag, std::vector<std::uint8_t> bytes, bool numFirst,
                                 std::string& error) {
  // The count is stored as a signed 32-bit number, whose largest value is 0x7fffffff, or
  // 2147483647.
  if (bytes.size() > 0x7fffffffu) {
    error = "larger than 2 GiB";
    return std::nullopt;
  }
  // The size is taken before the bytes are moved into the other field; the other way round it
  // would read a moved-from vector.
  engine::RecordAsset::Field num{"num", static_cast<std::int32_t>(bytes.size())};
  engine::RecordAsset::Field datas{"datas", std::move(bytes)};
  if (numFirst) return Record(tag, {std::move(num), std::move(datas)}, error);
  return Record(tag, {std::move(datas), std::move(num)}, error);
}

// Why the bytes are not an object document, or "" when they are one.
std::string ObjectDocumentFault(const std::vector<std::uint8_t>& bytes) {
  nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (doc.is_discarded()) return "not valid JSON";
  if (doc.is_object() && doc.value("format", "") == engine::ObjectDocument::kFormat) return {};
  return "not an object document (\"format\": \"quill-objects\")";
}

bool IsObjectDocument(const std::vector<std::uint8_t>& bytes) { return ObjectDocumentFault(bytes).empty(); }

// Templates and scenes: object documents, refused when they are anything else.
std::optional<Stored> Document(const std::string& tag, std::vector<std::uint8_t> bytes, std::string& error) {
  if (std::string fault = ObjectDocumentFault(bytes); !fault.empty()) {
    error = std::move(fault);
    return std::nullopt;
  }
  return Stored{tag, std::move(bytes)};
}

bool IsPicture(const std::string& extension) {
  return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

bool IsTableData(const std::string& relative) { return relative.starts_with(kTableFolder); }

// How a file of assets/ is stored, by its extension (and, for JSON, its content). Pictures and
// the tables under JsonData are checked now rather than when the game first loads them.
std::optional<Stored> StoreAsset(const std::string& relative, const std::string& extension,
                                 std::vector<std::uint8_t> bytes, std::string& error) {
  if (IsPicture(extension)) {
    // Decoding serves as a check; the picture is stored as the original file bytes.
    if (!engine::DecodeImage(bytes, error)) {
      error = "not a picture that decodes: " + error;
      return std::nullopt;
    }
    return Stored{"Texture2D", std::move(bytes)};
  }
  // Only validity is tested here, so a table goes on to the choices below: one that is an object
  // document becomes a template, any other a text asset.
  if (extension == ".json" && IsTableData(relative)) {
    nlohmann::json parsed = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (parsed.is_discarded()) {
      error = "not valid JSON";
      return std::nullopt;
    }
  }
  // A ".prefab" has to be an object document, but a ".json" is one only by its content. Other JSON
  // drops to the text asset at the end, and outside JsonData that includes JSON that does not
  // parse.
  if (extension == ".prefab" || (extension == ".json" && IsObjectDocument(bytes)))
    return Document(engine::ObjectTemplate::kTypeTag, std::move(bytes), error);
  if (extension == ".scene") return Document(engine::SceneAsset::kTypeTag, std::move(bytes), error);
  if (extension == ".usm") return CountedBytes(USMAsset::kTypeTag, std::move(bytes), true, error);
  if (extension == ".acb") return CountedBytes(ACBAsset::kTypeTag, std::move(bytes), false, error);
  if (extension == ".acf") return CountedBytes(ACFAsset::kTypeTag, std::move(bytes), false, error);
  if (extension == ".awb") return CountedBytes(AWBAsset::kTypeTag, std::move(bytes), false, error);
  if (extension == ".bytes") return CountedBytes(BinaryAsset::kTypeTag, std::move(bytes), false, error);
  return Stored{std::string(engine::TextAsset::kTypeTag), std::move(bytes)};
}

std::string BundleOf(const std::string& relative, const std::string& assetName, const std::string& extension,
                     const PackRules& rules) {
  std::optional<std::string> rule = rules.GroupFor(relative);
  // A rule other than the two mode words is itself the bundle name. Without a rule, pictures share
  // a bundle per folder and the rest get one each.
  if (rule && *rule != "folder" && *rule != "asset") return *rule;
  bool perFolder = rule ? *rule == "folder" : IsPicture(extension);
  return ResourceManager::GetBundleName(assetName, perFolder);
}

bool Add(PackPlan& plan, const std::string& bundle, PlannedAsset asset, std::string& error) {
  auto& assets = plan.bundles[bundle];
  // Names carry no file extension, so "UI/a.png" and "UI/a.jpg" clash. The comparison stays within
  // one bundle.
  for (const PlannedAsset& other : assets) {
    if (other.name == asset.name) {
      error = fmt::format("'{}' and '{}' both make the asset '{}' in the bundle '{}'", other.source.string(),
                          asset.source.string(), asset.name, bundle);
      return false;
    }
  }
  assets.push_back(std::move(asset));
  return true;
}

bool PlanScripts(const fs::path& root, PackPlan& plan, std::string& error) {
  auto files = FilesBelow(root, plan.skipped, error);
  if (!files) return false;
  for (const std::string& relative : *files) {
    // Other files in the script folder are passed over without an entry in the skipped list.
    if (!relative.ends_with(DEFINE::EXNAMELUA)) continue;
    auto bytes = ReadFile(root / relative, error);
    if (!bytes) return false;
    std::string module = relative.substr(0, relative.size() - DEFINE::EXNAMELUA.size());
    auto stored = Record("LuaAsset", {{"bytes", std::move(*bytes)}}, error);
    if (!stored) return false;
    PlannedAsset asset{DEFINE::ASSETSEMMYLUASRC + "/" + module, stored->type, std::move(stored->payload), root / relative};
    if (!Add(plan, DEFINE::CODE, std::move(asset), error)) return false;
  }
  return true;
}

// Takes the bytes as an argument because packed cue sheets and the default hold list have no file
// on disk; for these, root / relative only names the place they stand for.
bool PlanAsset(const fs::path& root, const std::string& relative, std::vector<std::uint8_t> bytes,
               const PackRules& rules, PackPlan& plan, std::string& error) {
  std::string extension = Lower(fs::path(relative).extension().string());
  std::string assetName = ResourceManager::GetAssetName(relative);
  auto stored = StoreAsset(relative, extension, std::move(bytes), error);
  if (!stored) {
    error = fmt::format("'{}': {}", (root / relative).string(), error);
    return false;
  }
  std::string bundle = BundleOf(relative, assetName, extension, rules);
  // The name is checked after it is worked out, so names from rules and from the loader's naming
  // meet the same test. DEFINE::RESOURCES is reserved for the manifest bundle.
  if (!IsBundleName(bundle) || bundle == DEFINE::RESOURCES) {
    error = fmt::format("'{}' would go into the bundle '{}', which is not a usable bundle name",
                        (root / relative).string(), bundle);
    return false;
  }
  return Add(plan, bundle, {assetName, stored->type, std::move(stored->payload), root / relative}, error);
}

bool PlanAssets(const fs::path& root, const PackRules& rules, PackPlan& plan, std::string& error) {
  auto files = FilesBelow(root, plan.skipped, error);
  if (!files) return false;
  // Must come before the loop over files: it removes the WAV files and "cues.json" of sheet
  // folders, which would otherwise be packed as text assets too.
  auto sheets = TakeCueSheetFolders(root, *files, error);
  if (!sheets) return false;
  // Sheets go through PlanAsset under their ".acb" path, so a real "ACB/UI.acb" beside the folder
  // "ACB/UI/" is reported as a repeated asset.
  for (auto& [relative, bytes] : *sheets)
    if (!PlanAsset(root, relative, std::move(bytes), rules, plan, error)) return false;
  for (const std::string& relative : *files) {
    auto bytes = ReadFile(root / relative, error);
    if (!bytes || !PlanAsset(root, relative, std::move(*bytes), rules, plan, error)) return false;
  }
  if (std::find(files->begin(), files->end(), kHoldList) != files->end()) return true;
  return PlanAsset(root, std::string(kHoldList), {kEmptyHoldList.begin(), kEmptyHoldList.end()}, rules, plan, error);
}

}  // namespace

std::optional<PackPlan> PlanPackage(const fs::path& src, const PackRules& rules, std::string& error) {
  PackPlan plan;
  if (!PlanScripts(src / "lua", plan, error) || !PlanAssets(src / "assets", rules, plan, error)) return std::nullopt;
  for (const auto& [bundle, dependencies] : rules.dependencies) {
    // count() looks without inserting; indexing the map would create the missing bundle as an
    // empty one.
    if (!plan.bundles.count(bundle)) {
      error = fmt::format("pack.json: the bundle '{}' has dependencies but no assets", bundle);
      return std::nullopt;
    }
    for (const std::string& dependency : dependencies) {
      if (!plan.bundles.count(dependency)) {
        error = fmt::format("pack.json: '{}' depends on '{}', which has no assets", bundle, dependency);
        return std::nullopt;
      }
    }
    plan.dependencies[bundle] = dependencies;
  }
  // Extras only have to name a planned bundle; they are not copied to the plan.
  for (const std::string& extra : rules.extras) {
    if (!plan.bundles.count(extra)) {
      error = fmt::format("pack.json: the extra bundle '{}' has no assets", extra);
      return std::nullopt;
    }
  }
  return plan;
}

}  // namespace Quill::Pack
