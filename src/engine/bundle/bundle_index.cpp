/*
 * Turns a bundle's header and entry table into a name index. ParseBundleHeader checks the sizes
 * against the limits and the bytes available, and ParseBundleIndex depends on those checks when it
 * walks the table. Each entry is validated before Add puts it in the hash slots that Find later
 * probes.
 */
#include "engine/bundle/bundle_index.h"

#include <algorithm>
#include <bit>
#include <functional>

#include <fmt/format.h>

#include "engine/bundle/detail/checksum.h"

namespace engine {

using namespace bundle_format;

// The slot count is a power of two above twice `count`, so 3 entries get 8 slots and none still
// gets 1. Adding more than `count` entries would break the bound that keeps a slot free.
BundleIndex::BundleIndex(std::size_t count) : slots_(std::bit_ceil(2 * count + 1)) { entries_.reserve(count); }

// Probes linearly from the hash, wrapping by the mask. It ends only because a free slot always
// remains.
std::size_t BundleIndex::Slot(std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = std::hash<std::string_view>{}(name) & mask;
  while (slots_[at] != 0 && entries_[slots_[at] - 1].name != name) at = (at + 1) & mask;
  return at;
}

const char* BundleIndex::KeepTable(const unsigned char* table, std::size_t size) {
  table_ = std::make_unique_for_overwrite<char[]>(size);
  std::copy_n(table, size, table_.get());  // an empty table may come as null
  return table_.get();
}

bool BundleIndex::Add(BundleEntry&& entry) {
  std::size_t at = Slot(entry.name);
  // Tested before the move, so the caller can still name the refused entry in its error.
  if (slots_[at] != 0) return false;
  entries_.push_back(std::move(entry));
  // The size after the push is the entry's position plus one, which keeps 0 for free slots.
  slots_[at] = static_cast<std::uint32_t>(entries_.size());
  return true;
}

const BundleEntry* BundleIndex::Find(std::string_view name) const {
  std::uint32_t held = slots_[Slot(name)];
  return held == 0 ? nullptr : &entries_[held - 1];
}

std::optional<Header> ParseBundleHeader(const unsigned char* header, std::uint64_t available, std::string& error) {
  // Must come first: for a short file the header bytes were never read.
  if (available < kHeaderSize) {
    error = fmt::format("truncated header ({} of {} bytes)", available, kHeaderSize);
    return std::nullopt;
  }
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0) {
    error = "not a bundle (bad magic)";
    return std::nullopt;
  }
  std::uint16_t version = ReadU16(header + 4);
  if (version != kVersion) {
    error = fmt::format("unsupported version {} (this reader knows {})", version, kVersion);
    return std::nullopt;
  }
  if (ReadU16(header + 6) != 0 || ReadU32(header + 24) != 0) {
    error = "reserved header fields are not zero";
    return std::nullopt;
  }
  Header h;
  h.assetCount = ReadU32(header + 8);
  h.indexSize = ReadU32(header + 12);
  h.dataSize = ReadU64(header + 16);
  h.crc = ReadU32(header + 28);
  if (h.assetCount > kMaxAssets) {
    error = fmt::format("asset count {} is above the limit of {}", h.assetCount, kMaxAssets);
    return std::nullopt;
  }
  // Three assets need at least 3 * 24 = 72 bytes, so a table of 64 is refused and one of 80
  // passes.
  if (h.indexSize > kMaxIndexSize || h.indexSize % kAlignment != 0 ||
      std::uint64_t(h.assetCount) * kEntryFixedSize > h.indexSize) {
    error = fmt::format("entry table size {} does not fit {} assets", h.indexSize, h.assetCount);
    return std::nullopt;
  }
  std::uint64_t room = available - kHeaderSize;
  // Compared by subtraction, as adding a huge dataSize could overflow. The first test keeps room -
  // indexSize from wrapping.
  if (h.indexSize > room || h.dataSize > room - h.indexSize) {
    error = fmt::format("truncated: the header promises {} + {} bytes after it, the file holds {}", h.indexSize,
                        h.dataSize, room);
    return std::nullopt;
  }
  return h;
}

std::optional<BundleIndex> ParseBundleIndex(const Header& h, const unsigned char* header, const unsigned char* table,
                                            std::string& error) {
  if (Checksum(table, h.indexSize, Checksum(header, kHeaderSize - 4)) != h.crc) {
    error = "header or entry table is corrupted (checksum mismatch)";
    return std::nullopt;
  }
  BundleIndex index(h.assetCount);
  // Names and types must view this copy, because the caller's table does not outlive the call to
  // Open. Moving the index keeps the buffer in place, so the views stay valid.
  const char* text = index.KeepTable(table, h.indexSize);
  std::size_t at = 0;
  for (std::uint32_t i = 0; i < h.assetCount; ++i) {
    // `at` never exceeds indexSize, so the subtraction cannot wrap. The fixed part must fit before
    // its length fields are read.
    if (h.indexSize - at < kEntryFixedSize) {
      error = fmt::format("entry {} runs past the entry table", i);
      return std::nullopt;
    }
    const unsigned char* e = table + at;
    BundleEntry entry;
    entry.offset = ReadU64(e);
    entry.size = ReadU64(e + 8);
    entry.crc = ReadU32(e + 16);
    std::size_t nameLength = ReadU16(e + 20);
    std::size_t typeLength = e[22];
    std::size_t length = AlignUp(kEntryFixedSize + nameLength + typeLength);
    if (length > h.indexSize - at) {
      error = fmt::format("entry {} runs past the entry table", i);
      return std::nullopt;
    }
    entry.name = std::string_view(text + at + kEntryFixedSize, nameLength);
    entry.type = std::string_view(text + at + kEntryFixedSize + nameLength, typeLength);
    if (!IsValidAssetName(entry.name)) {
      // Reported by number, as the name itself is what failed.
      error = fmt::format("entry {} has an invalid name", i);
      return std::nullopt;
    }
    if (!IsValidTypeTag(entry.type)) {
      error = fmt::format("asset '{}' has an invalid type tag", entry.name);
      return std::nullopt;
    }
    // Offsets count from the payload area. An empty payload may sit exactly at its end, and
    // testing the offset first keeps the last subtraction from wrapping.
    if (entry.offset % kAlignment != 0 || entry.size > kMaxPayloadSize || entry.offset > h.dataSize ||
        entry.size > h.dataSize - entry.offset) {
      error = fmt::format("asset '{}' lies outside the payload area", entry.name);
      return std::nullopt;
    }
    if (!index.Add(std::move(entry))) {
      error = fmt::format("asset name '{}' appears twice", entry.name);
      return std::nullopt;
    }
    at += length;
  }
  return index;
}

}  // namespace engine
