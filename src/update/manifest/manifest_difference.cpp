#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "update/manifest/game_utility.h"

namespace {

// Which of the current manifest's lists hold a file.
enum Held : unsigned { kNowhere = 0, kInEntries = 1, kInExtras = 2 };

// The files of the current manifest, both lists in one open-addressed table keyed by name and
// size, each slot holding the rest of the hash and where the entry lies. Lists may name a file
// twice, so a look-up walks its whole run of slots. Points into the manifest: it must outlive
// this.
class LocalFiles {
 public:
  explicit LocalFiles(const SRCMain& current) : entries_(current.entries), extras_(current.extras) {
    const std::size_t files = entries_.size() + extras_.size();
    // At most half full, so that runs stay short.
    slots_.resize(std::bit_ceil(files * 2 + 2));
    mask_ = slots_.size() - 1;
    Add(entries_, 0);
    Add(extras_, kExtraBit);
  }

  // Name and size, eight bytes of the name at a time: the names are long and alike, and the
  // library's general hash would cost more than the rest of a look-up. The digest is left to
  // the comparison: name and size already tell files apart.
  static std::uint64_t Hash(const SRCEntry& file) {
    const std::string_view name = file.RelativeName;
    std::uint64_t hash = name.size() ^ (std::uint64_t{static_cast<std::uint32_t>(file.Size)} << 32);
    if (name.size() >= 8) {
      std::size_t at = 0;
      for (; at + 8 <= name.size(); at += 8) hash = Mix(hash, Word(name.data() + at));
      if (at < name.size()) hash = Mix(hash, Word(name.data() + name.size() - 8));
    } else {
      std::uint64_t word = 0;
      for (std::size_t i = 0; i < name.size(); ++i)
        word |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
      hash = Mix(hash, word);
    }
    hash = (hash ^ (hash >> 33)) * std::uint64_t{0xFF51AFD7ED558CCD};
    return hash ^ (hash >> 33);
  }

  // Asks the memory for the first slot of a coming look-up.
  void PrefetchSlot(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }
  // Asks the memory for the name and digest of the entry in that slot, once the slot is near.
  void PrefetchEntry(std::uint64_t hash) const {
    const Slot& slot = slots_[hash & mask_];
    if (slot.tag == 0) return;
    const SRCEntry& known = Known(slot);
    __builtin_prefetch(known.RelativeName.data());
    __builtin_prefetch(known.MD5.data());
  }

  unsigned Holding(const SRCEntry& file, std::uint64_t hash) const {
    const std::uint32_t tag = Tag(hash);
    unsigned held = kNowhere;
    for (std::size_t at = hash & mask_; slots_[at].tag != 0; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.tag != tag) continue;
      const SRCEntry& known = Known(slot);
      if (known.Size == file.Size && known.RelativeName == file.RelativeName &&
          known.MD5 == file.MD5) {
        held |= (slot.where & kExtraBit) != 0 ? kInExtras : kInEntries;
      }
    }
    return held;
  }

 private:
  struct Slot {
    std::uint32_t tag = 0;  // 0: empty
    std::uint32_t where = 0;
  };
  static constexpr std::uint32_t kExtraBit = 0x80000000u;

  const SRCEntry& Known(const Slot& slot) const {
    return ((slot.where & kExtraBit) != 0 ? extras_ : entries_)[slot.where & ~kExtraBit];
  }

  static std::uint64_t Word(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
  }
  static std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * std::uint64_t{0x9E3779B97F4A7C15};
    return hash ^ (hash >> 32);
  }
  static std::uint32_t Tag(std::uint64_t hash) {
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    return tag == 0 ? 1 : tag;
  }

  void Add(const std::vector<SRCEntry>& list, std::uint32_t extraBit) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::uint64_t hash = Hash(list[i]);
      std::size_t at = hash & mask_;
      while (slots_[at].tag != 0) at = (at + 1) & mask_;
      slots_[at] = Slot{Tag(hash), static_cast<std::uint32_t>(i) | extraBit};
    }
  }

  const std::vector<SRCEntry>& entries_;
  const std::vector<SRCEntry>& extras_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

// Where each file is held. The look-ups are pipelined: the table's slots are fetched a few
// files ahead and the entries they point at a little later, so that comparing the names of
// matching entries does not wait on memory.
std::vector<unsigned> Holdings(const LocalFiles& local, const std::vector<SRCEntry>& files) {
  constexpr std::size_t kSlotsAhead = 16;
  constexpr std::size_t kEntriesAhead = 8;
  std::vector<std::uint64_t> hashes(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) hashes[i] = LocalFiles::Hash(files[i]);
  std::vector<unsigned> held(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i + kSlotsAhead < files.size()) local.PrefetchSlot(hashes[i + kSlotsAhead]);
    if (i + kEntriesAhead < files.size()) local.PrefetchEntry(hashes[i + kEntriesAhead]);
    held[i] = local.Holding(files[i], hashes[i]);
  }
  return held;
}

}  // namespace

namespace GameUtility {

SRCMain CopySRCMain(const SRCMain& target) { return target; }

SRCMain MakeDifference(const SRCMain& current, const SRCMain& target,
                       bool extraPackageDownloadedOver) {
  SRCMain patch;
  patch.assetType = target.assetType;
  patch.version = target.version;

  const LocalFiles local(current);
  std::vector<unsigned> held = Holdings(local, target.entries);
  for (std::size_t i = 0; i < target.entries.size(); ++i) {
    if (extraPackageDownloadedOver && (held[i] & kInExtras)) continue;
    if (!(held[i] & kInEntries)) patch.entries.push_back(target.entries[i]);
  }
  std::vector<SRCEntry>& newExtras = extraPackageDownloadedOver ? patch.entries : patch.extras;
  held = Holdings(local, target.extras);
  for (std::size_t i = 0; i < target.extras.size(); ++i) {
    if (held[i] == kNowhere) newExtras.push_back(target.extras[i]);
  }
  return patch;
}

}  // namespace GameUtility
