#pragma once
// Parsing a bundle's header and entry table. Pure work with no logging, safe on any thread: a
// failure is answered with nothing and a reason in `error`.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/bundle_format.h"

namespace engine {

struct BundleEntry {
  // In the index's own copy of the entry table, so a bundle's names take one allocation, not one
  // each; valid while the index lives.
  std::string_view name;
  std::string_view type;
  std::uint64_t offset = 0;  // from the start of the payload area
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
};

class BundleIndex {
 public:
  // Room for `count` entries, made before the first is added.
  explicit BundleIndex(std::size_t count = 0);
  BundleIndex(BundleIndex&&) = default;
  BundleIndex& operator=(BundleIndex&&) = default;

  // Keeps a copy of the `size` bytes of the entry table and returns it: the names and types of
  // the entries added lie in it.
  const char* KeepTable(const unsigned char* table, std::size_t size);
  // False, leaving `entry` as it was, when its name is already in the index.
  bool Add(BundleEntry&& entry);
  const BundleEntry* Find(std::string_view name) const;
  const std::vector<BundleEntry>& entries() const { return entries_; }
  // The place of `entry`, one of this index's, in stored order.
  std::size_t Position(const BundleEntry& entry) const { return static_cast<std::size_t>(&entry - entries_.data()); }

 private:
  // Where the slot of `name` is, or the free slot it would take.
  std::size_t Slot(std::string_view name) const;

  std::unique_ptr<char[]> table_;
  std::vector<BundleEntry> entries_;  // in stored order
  // The entries by name, open-addressed and at most half full: a bundle's table is made in one
  // allocation rather than one per name. Each slot holds an entry's position plus one; 0 is free.
  std::vector<std::uint32_t> slots_;
};

// `available` is the number of bytes from the bundle's start to the end of the file.
std::optional<bundle_format::Header> ParseBundleHeader(const unsigned char* header, std::uint64_t available,
                                                       std::string& error);
// `header` is the header's bytes, `table` the `indexSize` bytes that follow it.
std::optional<BundleIndex> ParseBundleIndex(const bundle_format::Header& parsed, const unsigned char* header,
                                            const unsigned char* table, std::string& error);

}  // namespace engine
