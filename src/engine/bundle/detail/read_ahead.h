#pragma once
// The synchronous reads of one bundle. A bundle read in stored order (a loader taking every
// asset) is read a run of neighbours per system call into the assets' own buffers, which costs
// less than a call per asset; any other order reads each asset alone. Every payload is checked
// when its asset is asked for, as a lone read is. Main thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle/bundle_file.h"

namespace engine {

class BundleReadAhead {
 public:
  // The payload of `entry`, an entry of `file`, checked; nothing with the reason in `error`.
  std::optional<std::vector<std::uint8_t>> Read(const BundleFile& file, const BundleEntry& entry, std::string& error);

 private:
  // A run holds at most this many assets, and its byte budget unless its first asset is larger.
  // The budget starts small and doubles with each run of an unbroken order, so that a reader
  // taking a pair of neighbours now and then reads little it does not use.
  static constexpr std::size_t kRunAssets = 64;
  static constexpr std::uint64_t kFirstRunBytes = 16 * 1024;
  static constexpr std::uint64_t kRunBytes = 128 * 1024;
  static constexpr std::size_t kNone = ~std::size_t{0};

  std::size_t next_ = kNone;  // the entry after the one read last
  std::uint64_t runBytes_ = kFirstRunBytes;
  std::deque<std::vector<std::uint8_t>> ahead_;  // the payloads of the entries from `next_` on
};

}  // namespace engine
