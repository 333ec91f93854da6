// Payloads are checked on every read, and the check is a large part of a read's processor time.
// On x86 processors with 256-bit carry-less multiplication the data is folded 64 bytes a step,
// about twice the speed of libdeflate's 128-bit folding on the same processor; elsewhere (the
// phones' ARM processors, older x86) libdeflate's own choice serves.
#include "engine/bundle/detail/checksum.h"

#include <libdeflate.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace engine::bundle_format {
namespace {

#if defined(__x86_64__)

// The generator P, without its x^32 term, highest power first.
constexpr std::uint32_t kPolynomial = 0x04C11DB7;

// The fold works on bit-reflected lanes: bit i of a 64-bit lane holds the coefficient of
// x^(63-i), as the format's CRC reads the lowest bit of each byte first. x^n mod P, reflected
// into the top half of a lane.
constexpr std::uint64_t PowerModP(unsigned n) {
  std::uint32_t r = 1;
  for (unsigned i = 0; i < n; ++i) r = (r << 1) ^ ((r & 0x80000000u) ? kPolynomial : 0);
  std::uint64_t reflected = 0;
  for (int k = 0; k < 32; ++k)
    if (r >> k & 1) reflected |= 1ull << (63 - k);
  return reflected;
}

// Folding a 128-bit block L0·x^64 + L1 forward by `bits` is L0·(x^(bits+64) mod P) +
// L1·(x^bits mod P); a carry-less product of reflected lanes comes out multiplied by x, so the
// constants take one power less.
constexpr std::uint64_t HighLaneFactor(unsigned bits) { return PowerModP(bits + 63); }
constexpr std::uint64_t LowLaneFactor(unsigned bits) { return PowerModP(bits - 1); }

struct ByteTable {
  std::uint32_t at[256] = {};
  constexpr ByteTable() {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
      at[i] = c;
    }
  }
};
constexpr ByteTable kByteTable;

// The register form (no inversions), a byte at a time: for the last block and the tail.
std::uint32_t ByBytes(std::uint32_t reg, const std::uint8_t* p, std::size_t n) {
  for (; n > 0; --n) reg = kByteTable.at[(reg ^ *p++) & 0xff] ^ (reg >> 8);
  return reg;
}

#define QUILL_FOLDING __attribute__((target("pclmul,avx2,vpclmulqdq")))

QUILL_FOLDING inline __m256i Fold(__m256i block, __m256i k, __m256i next) {
  __m256i high = _mm256_clmulepi64_epi128(block, k, 0x00);
  __m256i low = _mm256_clmulepi64_epi128(block, k, 0x11);
  return _mm256_xor_si256(_mm256_xor_si256(high, low), next);
}

QUILL_FOLDING inline __m256i Load(const std::uint8_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

QUILL_FOLDING inline __m128i Fold(__m128i block, __m128i k, __m128i next) {
  __m128i high = _mm_clmulepi64_si128(block, k, 0x00);
  __m128i low = _mm_clmulepi64_si128(block, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), next);
}

// Two 256-bit accumulators: more lanes measured slower here, as the multiplier, not the
// chain of products, sets the pace.
constexpr std::size_t kStep = 64;

// `size` is at least 2 * kStep.
QUILL_FOLDING std::uint32_t Folded(const std::uint8_t* p, std::size_t size, std::uint32_t crc) {
  constexpr auto kLow512 = static_cast<long long>(LowLaneFactor(512));
  constexpr auto kHigh512 = static_cast<long long>(HighLaneFactor(512));
  const __m256i k512 = _mm256_set_epi64x(kLow512, kHigh512, kLow512, kHigh512);
  const __m128i k128 = _mm_set_epi64x(static_cast<long long>(LowLaneFactor(128)),
                                      static_cast<long long>(HighLaneFactor(128)));
  // The register's start value enters as the first four bytes of data would.
  __m256i a = _mm256_xor_si256(Load(p), _mm256_zextsi128_si256(_mm_cvtsi32_si128(static_cast<int>(~crc))));
  __m256i b = Load(p + 32);
  p += kStep;
  size -= kStep;
  for (; size >= kStep; p += kStep, size -= kStep) {
    a = Fold(a, k512, Load(p));
    b = Fold(b, k512, Load(p + 32));
  }
  __m128i last = Fold(_mm256_castsi256_si128(a), k128, _mm256_extracti128_si256(a, 1));
  last = Fold(last, k128, _mm256_castsi256_si128(b));
  last = Fold(last, k128, _mm256_extracti128_si256(b, 1));
  for (; size >= 16; p += 16, size -= 16)
    last = Fold(last, k128, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  alignas(16) std::uint8_t block[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(block), last);
  return ~ByBytes(ByBytes(0, block, sizeof block), p, size);
}

bool CanFold() {
  static const bool can = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul") &&
                          __builtin_cpu_supports("vpclmulqdq");
  return can;
}

#endif

}  // namespace

std::uint32_t Checksum(const void* data, std::size_t size, std::uint32_t crc) {
#if defined(__x86_64__)
  if (size >= 2 * kStep && CanFold()) return Folded(static_cast<const std::uint8_t*>(data), size, crc);
#endif
  return static_cast<std::uint32_t>(libdeflate_crc32(crc, data, size));
}

}  // namespace engine::bundle_format
