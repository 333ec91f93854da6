#include <cstdint>
#include <functional>
#include <memory_resource>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "update/manifest/game_utility.h"

namespace {

// Name, size and digest: what makes two entries the same file.
struct FileKey {
  std::string_view name;
  std::int32_t size;
  std::string_view md5;

  explicit FileKey(const SRCEntry& entry)
      : name(entry.RelativeName), size(entry.Size), md5(entry.MD5) {}
  friend bool operator==(const FileKey&, const FileKey&) = default;
};

struct FileKeyHash {
  // The digest is left to the equality test: name and size already tell files apart.
  std::size_t operator()(const FileKey& key) const {
    return std::hash<std::string_view>{}(key.name) ^
           (static_cast<std::size_t>(static_cast<std::uint32_t>(key.size)) *
            std::size_t{0x9E3779B97F4A7C15});
  }
};

// The files of one list, looked up in constant time. Views into the list: it must outlive this.
class SameFileIndex {
 public:
  SameFileIndex(const std::vector<SRCEntry>& entries, std::pmr::memory_resource& arena)
      : keys_(&arena) {
    keys_.reserve(entries.size());
    for (const SRCEntry& entry : entries) keys_.emplace(entry);
  }

  bool Contains(const SRCEntry& entry) const { return keys_.contains(FileKey(entry)); }

 private:
  std::pmr::unordered_set<FileKey, FileKeyHash> keys_;
};

}  // namespace

namespace GameUtility {

SRCMain CopySRCMain(const SRCMain& target) { return target; }

SRCMain MakeDifference(const SRCMain& current, const SRCMain& target,
                       bool extraPackageDownloadedOver) {
  SRCMain patch;
  patch.assetType = target.assetType;
  patch.version = target.version;

  // The indexes' nodes live and die together: one arena spares a heap call for each.
  std::pmr::monotonic_buffer_resource arena;
  const SameFileIndex localEntries(current.entries, arena);
  const SameFileIndex localExtras(current.extras, arena);

  for (const SRCEntry& entry : target.entries) {
    if (extraPackageDownloadedOver && localExtras.Contains(entry)) continue;
    if (!localEntries.Contains(entry)) patch.entries.push_back(entry);
  }
  std::vector<SRCEntry>& newExtras = extraPackageDownloadedOver ? patch.entries : patch.extras;
  for (const SRCEntry& entry : target.extras) {
    if (!localExtras.Contains(entry) && !localEntries.Contains(entry)) newExtras.push_back(entry);
  }
  return patch;
}

}  // namespace GameUtility
