#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "update/manifest/game_utility.h"

namespace {

std::uint64_t Word(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Sixteen bytes folded into the hash by one wide multiply.
std::uint64_t Fold(std::uint64_t hash, std::uint64_t low, std::uint64_t high) {
  const unsigned __int128 product =
      static_cast<unsigned __int128>(low ^ hash ^ 0xA0761D6478BD642Full) * (high ^ 0xE7037ED1A0B428DBull);
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// Name and size, sixteen bytes of the name at a time: the names are long and alike, and the
// library's general hash would cost more than the rest of a look-up. The digest is left to the
// comparison: name and size already tell files apart.
std::uint64_t Hash(const SRCEntry& file) {
  const std::string_view name = file.RelativeName;
  const char* bytes = name.data();
  const std::size_t size = name.size();
  std::uint64_t hash = size ^ (std::uint64_t{static_cast<std::uint32_t>(file.Size)} << 32);
  if (size >= 16) {
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) hash = Fold(hash, Word(bytes + at), Word(bytes + at + 8));
    if (at < size) hash = Fold(hash, Word(bytes + size - 16), Word(bytes + size - 8));
  } else if (size >= 8) {
    hash = Fold(hash, Word(bytes), Word(bytes + size - 8));
  } else {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < size; ++i) word |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    hash = Fold(hash, word, 0);
  }
  return Fold(hash, size, 0x8EBC6AF09C88C6E3ull);
}

// Calls `visit(i, hash)` for every file in order, with the memory it needs asked for ahead. The
// table walks in random order and the names lie apart from their entries, so each would wait on
// memory: names are fetched a long way ahead and hashed a little ahead (while still near), and
// `soon` is told a file's index and hash kSoon files before its visit, `near` kNear files
// before, to fetch what the visit reads.
template <class Soon, class Near, class Visit>
void Pipelined(const std::vector<SRCEntry>& files, Soon soon, Near near, Visit visit) {
  constexpr std::size_t kName = 32, kSoon = 16, kNear = 8;
  const std::size_t count = files.size();
  std::uint64_t hashes[kSoon];  // of files i .. i + kSoon - 1, at their index mod kSoon
  for (std::size_t i = 0; i < kName && i < count; ++i) __builtin_prefetch(files[i].RelativeName.data());
  for (std::size_t i = 0; i < kSoon && i < count; ++i) soon(i, hashes[i] = Hash(files[i]));
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kName < count) __builtin_prefetch(files[i + kName].RelativeName.data());
    if (i + kNear < count) near(i + kNear, hashes[(i + kNear) % kSoon]);
    std::uint64_t& hash = hashes[i % kSoon];
    visit(i, hash);
    if (i + kSoon < count) soon(i + kSoon, hash = Hash(files[i + kSoon]));
  }
}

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

  // Where each of `files` is held.
  std::vector<unsigned> Holdings(const std::vector<SRCEntry>& files) const {
    std::vector<unsigned> held(files.size());
    Pipelined(
        files, [&](std::size_t, std::uint64_t hash) { PrefetchSlot(hash); },
        [&](std::size_t i, std::uint64_t hash) {
          __builtin_prefetch(files[i].MD5.data());
          PrefetchEntry(hash);
        },
        [&](std::size_t i, std::uint64_t hash) { held[i] = Holding(files[i], hash); });
    return held;
  }

 private:
  struct Slot {
    std::uint32_t tag = 0;  // 0: empty
    std::uint32_t where = 0;
  };
  static constexpr std::uint32_t kExtraBit = 0x80000000u;

  static std::uint32_t Tag(std::uint64_t hash) {
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    return tag == 0 ? 1 : tag;
  }

  const SRCEntry& Known(const Slot& slot) const {
    return ((slot.where & kExtraBit) != 0 ? extras_ : entries_)[slot.where & ~kExtraBit];
  }

  void PrefetchSlot(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }
  // The name and digest of the entry in a hash's slot, once the slot is near.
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

  void Add(const std::vector<SRCEntry>& list, std::uint32_t extraBit) {
    Pipelined(
        list, [&](std::size_t, std::uint64_t hash) { PrefetchSlot(hash); }, [](std::size_t, std::uint64_t) {},
        [&](std::size_t i, std::uint64_t hash) {
          std::size_t at = hash & mask_;
          while (slots_[at].tag != 0) at = (at + 1) & mask_;
          slots_[at] = Slot{Tag(hash), static_cast<std::uint32_t>(i) | extraBit};
        });
  }

  const std::vector<SRCEntry>& entries_;
  const std::vector<SRCEntry>& extras_;
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace

namespace GameUtility {

SRCMain CopySRCMain(const SRCMain& target) { return target; }

SRCMain MakeDifference(const SRCMain& current, const SRCMain& target,
                       bool extraPackageDownloadedOver) {
  SRCMain patch;
  patch.assetType = target.assetType;
  patch.version = target.version;

  const LocalFiles local(current);
  std::vector<unsigned> held = local.Holdings(target.entries);
  for (std::size_t i = 0; i < target.entries.size(); ++i) {
    if (extraPackageDownloadedOver && (held[i] & kInExtras)) continue;
    if (!(held[i] & kInEntries)) patch.entries.push_back(target.entries[i]);
  }
  std::vector<SRCEntry>& newExtras = extraPackageDownloadedOver ? patch.entries : patch.extras;
  held = local.Holdings(target.extras);
  for (std::size_t i = 0; i < target.extras.size(); ++i) {
    if (held[i] == kNowhere) newExtras.push_back(target.extras[i]);
  }
  return patch;
}

}  // namespace GameUtility
