/*
 * Builds the tree a content server hands out: compressed bundles, a version file, a manifest
 * describing them and, with a signer, its signature. Open prepares a hidden staging folder, Add
 * writes one bundle there and records it in the manifest, and Finish writes the remaining files
 * and renames the folder into place; they must be called in that order. The two functions at the
 * end read such a manifest back and measure what changed between two of them.
 */
#include "resources/pack/content_tree.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "core/io/atomic_file.h"
#include "core/io/fern_md5.h"
#include "core/path/define.h"
#include "resources/pack/zlib_deflate.h"
#include "update/manifest/game_utility.h"
#include "update/signature/manifest_key.h"

namespace fs = std::filesystem;

namespace Quill::Pack {
namespace {

bool Put(const fs::path& path, const void* data, std::size_t size, std::string& error) {
  if (auto failure = WriteFileAtomically(path.string(), data, size)) {
    error = *failure;
    return false;
  }
  return true;
}

std::uint32_t Crc32(const Bytes& bytes) {
  // The cast to uInt loses nothing for the bytes Add passes, as it has already refused more than
  // 0x7fffffff of them.
  return static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace

ContentTree::ContentTree(fs::path target, std::string version, std::set<std::string> extras)
    : target_(std::move(target)), extras_(std::move(extras)) {
  // A sibling of the target, so the final rename stays within one folder: "out/content" is staged
  // in "out/.content.tmp".
  staging_ = target_.parent_path() / ("." + target_.filename().string() + ".tmp");
  manifest_.version = Version(version);
}

ContentTree::~ContentTree() {
  std::error_code ec;
  // A tree that was not finished leaves no staging folder behind, whichever step failed.
  if (!finished_) fs::remove_all(staging_, ec);
}

bool ContentTree::Open(std::string& error) {
  std::error_code ec;
  // Files left by an interrupted run would otherwise end up in the new tree.
  fs::remove_all(staging_, ec);
  fs::create_directories(staging_ / DEFINE::RESOURCES, ec);
  if (ec) error = fmt::format("cannot create '{}': {}", staging_.string(), ec.message());
  return !ec;
}

bool ContentTree::Add(const std::string& bundle, const Bytes& plain, std::string& error) {
  std::optional<Bytes> served = DeflateZlib(std::string_view(reinterpret_cast<const char*>(plain.data()), plain.size()));
  // The manifest entry keeps the size as a signed 32-bit number, so 2147483647 bytes is the most
  // it can describe.
  if (!served || served->size() > 0x7fffffffu) {
    error = "cannot compress the bundle '" + bundle + "' for the content tree";
    return false;
  }
  const std::string name = DEFINE::RESOURCES + "/" + bundle;
  if (!Put(staging_ / (name + ".ab"), served->data(), served->size(), error)) return false;
  // Size, MD5 and CRC are those of the compressed bytes, as they lie on the server, not of the
  // plain bundle. The entry's name lacks the ".ab" that the file has.
  SRCEntry entry{name, static_cast<std::int32_t>(served->size()), FernMD5::From(*served, "x2"), Crc32(*served)};
  (extras_.count(bundle) ? manifest_.extras : manifest_.entries).push_back(std::move(entry));
  servedBytes_ += served->size();
  return true;
}

bool ContentTree::Finish(const ManifestSigner* signer, std::string& error) {
  const std::string version = manifest_.version.ToString();
  const std::string text = manifest_.ToText();
  if (!Put(staging_ / DEFINE::VERSION, version.data(), version.size(), error) ||
      !Put(staging_ / DEFINE::SRCJSON, text.data(), text.size(), error))
    return false;
  if (signer) {
    // Signs the same string that was written above, so the signature matches the manifest file
    // byte for byte.
    const std::string signature = signer->Sign(text);
    if (!Put(staging_ / (DEFINE::SRCJSON + SIGNATURE_SUFFIX), signature.data(), signature.size(), error)) return false;
  }
  std::error_code ec;
  fs::remove_all(target_, ec);
  fs::rename(staging_, target_, ec);
  if (ec) {
    error = fmt::format("cannot move the content tree into '{}': {}", target_.string(), ec.message());
    return false;
  }
  // Set only after the rename, so that every earlier return still lets the destructor clear the
  // staging folder.
  finished_ = true;
  return true;
}

std::optional<SRCMain> ReadTreeManifest(const fs::path& content, std::string& error) {
  const fs::path file = content / DEFINE::SRCJSON;
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened reads as empty text, hence one message for missing and empty;
  // text that does not parse arrives as an exception.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    if (std::optional<SRCMain> manifest = SRCMain::FromText(text)) return manifest;
    error = fmt::format("'{}' is missing or empty", file.string());
  } catch (const std::exception& e) {
    error = fmt::format("'{}' is not a manifest: {}", file.string(), e.what());
  }
  return std::nullopt;
}

TreeChange CompareTrees(const SRCMain& older, const SRCMain& newer) {
  const SRCMain patch = GameUtility::MakeDifference(older, newer, false);
  TreeChange change;
  for (const auto* list : {&patch.entries, &patch.extras}) {
    for (const SRCEntry& entry : *list) {
      ++change.files;
      // Summed in 64 bits, since a few large 32-bit sizes would overflow. Two entries of 100 and
      // 250 bytes give 2 files and 350 bytes.
      change.bytes += static_cast<std::uint64_t>(entry.Size);
    }
  }
  return change;
}

}  // namespace Quill::Pack
