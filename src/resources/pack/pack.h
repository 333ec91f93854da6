#pragma once
// Builds a package folder from plain files (the logic behind `quill pack SRC OUT`):
//
//   SRC/package/**   copied to OUT/package/ as it is
//   SRC/lua/**.lua   the bundle "code", asset "Assets/EmmyLua/src/<path without .lua>" (LuaAsset)
//   SRC/assets/**    assets "Assets/ABResources/<path without extension>", in bundles named by
//                    the asset loader's rules (pictures per folder, the rest one per asset),
//                    unless SRC/pack.json says otherwise; a folder SRC/assets/ACB/<sheet>/ of
//                    WAV files is the cue sheet "ACB/<sheet>.acb" (cue_sheet_folders.h)
//   SRC/version.txt  OUT/package/version.txt
//
// plus OUT/package/resources/<bundle>.ab, the manifest bundle "resources" and "src.json", and the
// content server's tree OUT/content/ (content_tree.h). With a prefix (the build setting
// ABHeadInfo) the package is the prefixed form; docs/formats.md, "Package layout", describes
// both.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "update/manifest/src_main.h"
#include "update/signature/manifest_signer.h"

namespace Quill::Pack {

struct PackOptions {
  // The build's ABHeadInfo; empty builds the plain package.
  std::string prefix;
  // The text in front of every bundle file of a prefixed package; the prefix when not given.
  std::optional<std::string> head;
  // Called after each bundle is written, with the count so far and the total.
  std::function<void(std::size_t done, std::size_t total)> progress;
  // With a key, the package ships its public half as "src.pub" and the content tree serves
  // "src.json.sig", the signature of its "src.json", so that the update check can refuse a
  // manifest that is not this pack's.
  std::optional<ManifestSigner> signer;
};

struct PackedBundle {
  std::string name;
  std::string file;  // written file, relative to OUT/package
  std::vector<std::string> assets;
  std::vector<std::string> dependencies;  // direct, as declared
};

struct PackResult {
  std::string version;
  std::vector<PackedBundle> bundles;  // by name; "resources" last
  SRCMain content;                    // the manifest of OUT/content and OUT/package
  std::uint64_t contentBytes = 0;     // bytes of the content tree's files as served
  std::vector<std::string> skipped;   // below SRC, not packed (see pack_plan.h)
};

// Nothing, with a reason in `error`, when the sources are unusable; OUT/package is then left as
// it was.
std::optional<PackResult> BuildPackage(const std::filesystem::path& src, const std::filesystem::path& out,
                                       const PackOptions& options, std::string& error);

}  // namespace Quill::Pack
