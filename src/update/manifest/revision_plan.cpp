#include <algorithm>
#include <iterator>
#include <limits>
#include <memory_resource>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "update/manifest/game_utility.h"

namespace {

using Item = SRCRevision::Item;

Item ItemFrom(const SRCEntry& entry) {
  return Item{entry.RelativeName, entry.Size, entry.MD5, entry.crc, 0};
}

// Name -> element of a list whose names must be unique. Views into the list, which must
// neither change nor move while the index is used.
template <typename List>
auto UniqueNames(List& list, auto name, std::string_view listName,
                 std::pmr::memory_resource& arena) {
  using Record = std::remove_reference_t<decltype(*list.begin())>;
  std::pmr::unordered_map<std::string_view, Record*> index(&arena);
  index.reserve(list.size());
  for (Record& record : list) {
    if (!index.emplace(record.*name, &record).second) {
      throw RevisionMergeError(fmt::format("the {} lists \"{}\" twice", listName, record.*name));
    }
  }
  return index;
}

// The local manifest's entry of each name, as the last of the base files and then the extras
// that bears it: resetting an item to each of them in turn ends at that one.
class LatestLocalEntry {
 public:
  LatestLocalEntry(const SRCMain& current, std::pmr::memory_resource& arena) : index_(&arena) {
    index_.reserve(current.entries.size() + current.extras.size());
    for (const auto* list : {&current.entries, &current.extras}) {
      for (const SRCEntry& entry : *list) index_.insert_or_assign(entry.RelativeName, &entry);
    }
  }

  const SRCEntry* Find(std::string_view name) const {
    const auto found = index_.find(name);
    return found == index_.end() ? nullptr : found->second;
  }

 private:
  std::pmr::unordered_map<std::string_view, const SRCEntry*> index_;
};

void Refetch(SRCRevision& revision, Item& item, const SRCEntry& source) {
  if (item.Over == 1) --revision.overCount;
  item.Size = source.Size;
  item.Crc = source.crc;
  item.MD5 = source.MD5;
  item.Over = 0;
}

std::int32_t ToInt32Size(std::int64_t sum) {
  const std::int64_t clamped = std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  if (clamped != sum) {
    engine::Debug::LogWarning(
        fmt::format("revision size {0} does not fit an int32; counted as {1}", sum, clamped));
  }
  return static_cast<std::int32_t>(clamped);
}

}  // namespace

namespace GameUtility {

SRCRevision MakeRevision(const SRCMain& patch, bool ext) {
  const std::vector<SRCEntry>& files = ext ? patch.extras : patch.entries;
  SRCRevision revision;
  revision.version = patch.version;
  revision.entries.reserve(files.size());
  for (const SRCEntry& entry : files) revision.entries.push_back(ItemFrom(entry));
  return revision;
}

void CombineRevision(const SRCMain& current, SRCRevision& revision, const SRCMain& patch,
                     bool ext) {
  const std::vector<SRCEntry>& files = ext ? patch.extras : patch.entries;
  // The indexes' nodes live and die together: one arena spares a heap call for each.
  std::pmr::monotonic_buffer_resource arena;
  // Both indexes before any change, so that a duplicate leaves the plan as it was.
  const auto planned = UniqueNames(revision.entries, &Item::Name, "revision", arena);
  const auto offered = UniqueNames(files, &SRCEntry::RelativeName, "patch", arena);

  revision.version = patch.version;
  std::optional<LatestLocalEntry> local;  // only a file the patch dropped needs it
  for (Item& item : revision.entries) {
    const auto match = offered.find(item.Name);
    if (match != offered.end()) {
      if (match->second->crc != item.Crc) Refetch(revision, item, *match->second);
      continue;
    }
    if (!local) local.emplace(current, arena);
    if (const SRCEntry* recorded = local->Find(item.Name)) Refetch(revision, item, *recorded);
  }

  std::vector<Item> added;
  for (const SRCEntry& entry : files) {
    if (!planned.contains(entry.RelativeName)) added.push_back(ItemFrom(entry));
  }
  revision.entries.insert(revision.entries.end(), std::make_move_iterator(added.begin()),
                          std::make_move_iterator(added.end()));
}

std::int32_t MakeSize(const SRCRevision& revision) {
  std::int64_t sum = 0;
  for (const Item& item : revision.entries) {
    if (item.Over == 0) sum += item.Size;
  }
  return ToInt32Size(sum);
}

std::int32_t MakeAllSize(const SRCRevision& revision) {
  std::int64_t sum = 0;
  for (const Item& item : revision.entries) sum += item.Size;
  return ToInt32Size(sum);
}

}  // namespace GameUtility
