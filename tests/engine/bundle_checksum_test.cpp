#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "engine/bundle/detail/checksum.h"

namespace engine::bundle_format {
namespace {

std::uint32_t Zlib(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
  return static_cast<std::uint32_t>(crc32(crc, p, static_cast<uInt>(n)));
}

// Every length up to where the folding has gone through all of its steps several times, from
// aligned and unaligned starts, whole and in two pieces: the values stored bundles carry.
TEST(BundleChecksum, IsZlibsCrcForEveryLengthStartAndSplit) {
  std::vector<std::uint8_t> data(20000);
  std::uint32_t x = 12345;
  for (std::uint8_t& b : data) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  for (std::size_t start : {0u, 1u, 8u, 15u}) {
    const std::uint8_t* p = data.data() + start;
    for (std::size_t size = 0; size <= 1100; ++size) {
      ASSERT_EQ(Checksum(p, size), Zlib(p, size)) << "start " << start << ", size " << size;
      std::size_t cut = size / 3;
      ASSERT_EQ(Checksum(p + cut, size - cut, Checksum(p, cut)), Zlib(p, size))
          << "start " << start << ", size " << size << ", cut " << cut;
    }
    for (std::size_t size : {4096u, 8191u, 16384u, 19985u})
      EXPECT_EQ(Checksum(p, size), Zlib(p, size)) << "start " << start << ", size " << size;
  }
}

TEST(BundleChecksum, EveryFlippedBitOfALongPayloadChangesIt) {
  std::vector<std::uint8_t> data(1024, 0x5A);
  const std::uint32_t whole = Checksum(data.data(), data.size());
  for (std::size_t bit = 0; bit < data.size() * 8; ++bit) {
    data[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    ASSERT_NE(Checksum(data.data(), data.size()), whole) << "bit " << bit;
    data[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
  }
}

}  // namespace
}  // namespace engine::bundle_format
