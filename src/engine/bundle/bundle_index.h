#pragma once
// Parsing a bundle's header and entry table. Pure work with no logging, safe on any thread: a
// failure is answered with nothing and a reason in `error`.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/bundle/bundle_format.h"

namespace engine {

struct BundleEntry {
  std::string name;
  std::string type;
  std::uint64_t offset = 0;  // from the start of the payload area
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
};

// The names in `byName` are views of the entries' own: the index moves but is never copied.
struct BundleIndex {
  BundleIndex() = default;
  BundleIndex(BundleIndex&&) = default;
  BundleIndex& operator=(BundleIndex&&) = default;

  std::vector<BundleEntry> entries;  // in stored order
  std::unordered_map<std::string_view, std::size_t> byName;

  const BundleEntry* Find(std::string_view name) const;
};

// `available` is the number of bytes from the bundle's start to the end of the file.
std::optional<bundle_format::Header> ParseBundleHeader(const unsigned char* header, std::uint64_t available,
                                                       std::string& error);
// `header` is the header's bytes, `table` the `indexSize` bytes that follow it.
std::optional<BundleIndex> ParseBundleIndex(const bundle_format::Header& parsed, const unsigned char* header,
                                            const unsigned char* table, std::string& error);

}  // namespace engine
