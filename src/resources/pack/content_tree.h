#pragma once
// The content server's half of a pack: OUT/content/ with "version.txt", "src.json" and every
// bundle zlib-compressed as "resources/<bundle>.ab", the manifest giving the size and CRC-32 of
// the bytes as served and their MD5 text (lower-case hexadecimal). The tree is built beside its target and
// renamed over it at the end.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "core/bytes.h"
#include "update/manifest/src_main.h"
#include "update/signature/manifest_signer.h"

namespace Quill::Pack {

class ContentTree {
 public:
  // Starts a fresh staging folder for `target`; `extras` are the extra package's bundles.
  ContentTree(std::filesystem::path target, std::string version, std::set<std::string> extras);
  ~ContentTree();
  ContentTree(const ContentTree&) = delete;
  ContentTree& operator=(const ContentTree&) = delete;

  bool Open(std::string& error);
  // One bundle's plain bytes (no head text); false with `error` when it cannot be written.
  bool Add(const std::string& bundle, const Bytes& plain, std::string& error);
  // Writes the version and the manifest (and its signature, with a signer) and moves the tree
  // into place.
  bool Finish(const ManifestSigner* signer, std::string& error);

  const SRCMain& manifest() const { return manifest_; }
  std::uint64_t servedBytes() const { return servedBytes_; }

 private:
  std::filesystem::path target_;
  std::filesystem::path staging_;
  std::set<std::string> extras_;
  SRCMain manifest_;
  std::uint64_t servedBytes_ = 0;
  bool finished_ = false;
};

// The manifest of a content tree; nothing, with `error`, when it is missing or unreadable.
std::optional<SRCMain> ReadTreeManifest(const std::filesystem::path& content, std::string& error);

// What a newer tree changes against an older one: the files a revision fetches and their
// served bytes.
struct TreeChange {
  std::size_t files = 0;
  std::uint64_t bytes = 0;
};
TreeChange CompareTrees(const SRCMain& older, const SRCMain& newer);

}  // namespace Quill::Pack
