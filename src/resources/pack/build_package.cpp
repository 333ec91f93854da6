// Writing a package: bundles, the manifest bundle, the version file, the manifest and the copied
// package files, in the plain or the prefixed form, and the content tree beside it. Everything
// is written into fresh folders beside OUT/package and OUT/content and renamed over them at the
// end, so a failed pack leaves the old ones.
#include <algorithm>
#include <fstream>
#include <set>

#include <fmt/format.h>

#include "core/io/fern_md5.h"
#include "core/path/define.h"
#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/bundle/asset_bundle_writer.h"
#include "resources/pack/content_tree.h"
#include "resources/pack/pack.h"
#include "resources/pack/pack_plan.h"
#include "resources/pack/zlib_deflate.h"
#include "resources/registry/ab_map.h"
#include "update/signature/manifest_key.h"

namespace fs = std::filesystem;

namespace Quill::Pack {
namespace {

std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteFile(const fs::path& path, std::string_view data, std::string& error) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) {
    error = fmt::format("cannot write '{}'", path.string());
    return false;
  }
  return true;
}

// A package file of a prefixed build: "{prefix}_{name}" in its folder, zlib-compressed. Scene
// documents stand for the app's built-in scenes and stay plain: the prefix itself is a build
// setting of the "init" scene, read before any prefixed file can be.
bool WritePackageFile(const fs::path& package, const std::string& relative, std::string_view data,
                      const PackOptions& options, std::string& error) {
  if (options.prefix.empty() || relative.starts_with("scenes/")) return WriteFile(package / relative, data, error);
  fs::path target = package / relative;
  target.replace_filename(options.prefix + "_" + target.filename().string());
  std::optional<Bytes> compressed = DeflateZlib(data);
  if (!compressed) {
    error = "out of memory compressing '" + relative + "'";
    return false;
  }
  return WriteFile(target, std::string_view(reinterpret_cast<const char*>(compressed->data()), compressed->size()), error);
}

bool CopyPackageFiles(const fs::path& from, const fs::path& package, const PackOptions& options, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return true;
  for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string relative = fs::relative(it->path(), from, ec).generic_string();
    std::optional<std::string> data = ReadText(it->path());
    if (!data) {
      error = fmt::format("cannot read '{}'", it->path().string());
      return false;
    }
    if (!WritePackageFile(package, relative, *data, options, error)) return false;
  }
  if (ec) error = fmt::format("cannot list '{}': {}", from.string(), ec.message());
  return !ec;
}

// The file name of a bundle in the package: itself, or in a prefixed build a digest that does
// not give the bundle's name away.
std::string FileNameOf(const std::string& bundle, const PackOptions& options) {
  if (options.prefix.empty()) return bundle;
  return FernMD5::From(options.prefix + "_" + bundle, "x2");
}

// The bundle into the package (behind the head text) and, plain, into the content tree.
bool WriteBundle(const engine::AssetBundleWriter& writer, const std::string& name, const fs::path& package,
                 const std::string& file, const std::string& head, ContentTree& content, std::string& error) {
  fs::path path = package / DEFINE::RESOURCES / (file + ".ab");
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (!writer.Write(path.string(), head)) {
    error = fmt::format("cannot write the bundle '{}'", path.string());
    return false;
  }
  return content.Add(name, writer.ToBytes(), error);
}

}  // namespace

std::optional<PackResult> BuildPackage(const fs::path& src, const fs::path& out, const PackOptions& options,
                                       std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(src, ec)) {
    error = fmt::format("source folder '{}' does not exist", src.string());
    return std::nullopt;
  }
  fs::path source = fs::weakly_canonical(src, ec);
  fs::path target = fs::weakly_canonical(out, ec);
  // An output inside the source would be packed again by the next pack.
  if (std::mismatch(source.begin(), source.end(), target.begin(), target.end()).first == source.end()) {
    error = target == source ? "the output folder must not be the source folder"
                             : "the output folder must not be inside the source folder";
    return std::nullopt;
  }
  std::optional<std::string> version = ReadText(src / DEFINE::VERSION);
  if (!version) {
    error = fmt::format("'{}' is missing", (src / DEFINE::VERSION).string());
    return std::nullopt;
  }
  PackRules rules;
  if (std::optional<std::string> text = ReadText(src / "pack.json")) {
    auto parsed = PackRules::Parse(*text, error);
    if (!parsed) return std::nullopt;
    rules = std::move(*parsed);
  }
  std::optional<PackPlan> plan = PlanPackage(src, rules, error);
  if (!plan) return std::nullopt;

  fs::path staging = out / ".package.tmp";
  fs::remove_all(staging, ec);
  fs::create_directories(staging, ec);
  if (ec) {
    error = fmt::format("cannot create '{}': {}", staging.string(), ec.message());
    return std::nullopt;
  }
  auto fail = [&]() -> std::optional<PackResult> {
    fs::remove_all(staging, ec);
    return std::nullopt;
  };
  ContentTree content(out / "content", *version, std::set<std::string>(rules.extras.begin(), rules.extras.end()));
  if (!content.Open(error)) return fail();
  if (!CopyPackageFiles(src / "package", staging, options, error)) return fail();
  if (!WritePackageFile(staging, DEFINE::VERSION, *version, options, error)) return fail();

  const std::string head = options.prefix.empty() ? std::string() : options.head.value_or(options.prefix);
  PackResult result;
  result.version = *version;
  result.skipped = plan->skipped;
  ABMap map;
  map.headInfo = head;
  engine::AssetBundleManifestBuilder manifest;
  for (auto& [name, assets] : plan->bundles) {
    engine::AssetBundleWriter writer;
    PackedBundle packed{name, {}, {}, {}};
    for (PlannedAsset& asset : assets) {
      packed.assets.push_back(asset.name);
      if (!writer.Add(asset.name, asset.type, std::move(asset.payload))) {
        error = fmt::format("cannot pack '{}' as '{}'", asset.source.string(), asset.name);
        return fail();
      }
    }
    if (auto it = plan->dependencies.find(name); it != plan->dependencies.end()) packed.dependencies = it->second;
    manifest.AddBundle(name, packed.dependencies);
    std::string file = FileNameOf(name, options);
    if (!WriteBundle(writer, name, staging, file, head, content, error)) return fail();
    packed.file = DEFINE::RESOURCES + "/" + file + ".ab";
    map.origin.push_back(name);
    map.now.push_back(file);
    result.bundles.push_back(std::move(packed));
    if (options.progress) options.progress(result.bundles.size(), plan->bundles.size() + 1);
  }
  std::optional<std::string> manifestPayload = manifest.Build();
  if (!manifestPayload) {
    error = "the bundle dependencies do not make a manifest (a cycle?)";
    return fail();
  }
  engine::AssetBundleWriter resources;
  resources.Add(DEFINE::ASSETBUNDLEMANIFEST, std::string(engine::AssetBundleManifest::kTypeTag), *manifestPayload);
  std::string resourcesFile = FileNameOf(DEFINE::RESOURCES, options);
  if (!WriteBundle(resources, DEFINE::RESOURCES, staging, resourcesFile, head, content, error)) return fail();
  map.origin.push_back(DEFINE::RESOURCES);
  map.now.push_back(resourcesFile);
  result.bundles.push_back({DEFINE::RESOURCES, DEFINE::RESOURCES + "/" + resourcesFile + ".ab", {DEFINE::ASSETBUNDLEMANIFEST}, {}});
  if (options.progress) options.progress(result.bundles.size(), result.bundles.size());
  // The app ships the manifest of its own version, as the content server serves it.
  if (!WritePackageFile(staging, DEFINE::SRCJSON, content.manifest().ToText(), options, error)) return fail();
  if (!options.prefix.empty() && !WritePackageFile(staging, DEFINE::ABCAST, map.ToJson(), options, error)) return fail();
  if (options.signer && !WritePackageFile(staging, PUBLIC_KEY_FILE, options.signer->PublicPem(), options, error))
    return fail();

  fs::path package = out / "package";
  fs::remove_all(package, ec);
  fs::rename(staging, package, ec);
  if (ec) {
    error = fmt::format("cannot move the package into '{}': {}", package.string(), ec.message());
    return fail();
  }
  if (!content.Finish(options.signer ? &*options.signer : nullptr, error)) return std::nullopt;
  result.content = content.manifest();
  result.contentBytes = content.servedBytes();
  return result;
}

}  // namespace Quill::Pack
