/*
 * Checks the conversion between audio clips and WAV bytes in both directions. The writing tests
 * build a clip from floats, encode it and read header fields and samples at fixed offsets. The
 * reading tests decode files assembled by MakeWav, so an error shared by encoder and decoder
 * cannot hide itself. One round trip joins the two halves, and the last test damages a good file
 * one field at a time and expects a null clip for each case.
 */
#include "audio/wav/wav_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/log/log.h"
#include "support/world.h"
#include "wav_files.h"

namespace audio_test {
namespace {

class WavUtilTest : public quill::test::WorldTest {};

// Create takes the length per channel, so the interleaved value count is divided by the channel
// count; it should be a multiple of it.
engine::AudioClip* Clip(const std::vector<float>& values, int channels = 1, int rate = 8000) {
  engine::AudioClip* clip = engine::AudioClip::Create("c", static_cast<int>(values.size()) / channels, channels, rate);
  clip->SetData(values, 0);
  return clip;
}

// Reads four bytes, lowest first. The top byte is widened to unsigned before the shift, since 0x80
// or more moved up by 24 bits does not fit a signed int.
std::uint32_t U32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }
// The cast reads the same 16 bits as two's complement: 0x8001 becomes -32767.
std::int16_t S16(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(U16(b, at)); }

TEST_F(WavUtilTest, OneSecondAt8000HertzIsA16044ByteFileWithTheHeaderFields) {
  std::vector<float> values(8000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::sin(static_cast<float>(i) * 0.01f) * 0.5f;
  std::uint32_t length = 0;
  Bytes wav = WavUtil::GetWav(Clip(values), length, false);
  ASSERT_EQ(wav.size(), 16044u);
  EXPECT_EQ(length, 16044u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  // The RIFF size leaves out its own tag and size field: 16044 - 8 = 16036.
  EXPECT_EQ(U32(wav, 4), 16036u) << "chunk size";
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(U32(wav, 16), 16u);
  EXPECT_EQ(U16(wav, 20), 1u);
  EXPECT_EQ(U16(wav, 22), 1u);
  EXPECT_EQ(U32(wav, 24), 8000u);
  // 8000 samples per second * 1 channel * 2 bytes = 16000, which equals the data size here because
  // the clip lasts exactly one second.
  EXPECT_EQ(U32(wav, 28), 16000u) << "byte rate";
  EXPECT_EQ(U16(wav, 32), 2u) << "block align";
  EXPECT_EQ(U16(wav, 34), 16u);
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(U32(wav, 40), 16000u) << "data size";
}

// Of 1000 samples, 100 leading and 50 trailing ones count as silent, so 850 are written: length is
// 44 + 1700 = 1744, while the array stays at 2044 bytes. Callers must use length, not the array
// size, as the end of the file; both header sizes follow length too.
TEST_F(WavUtilTest, TrimmingDropsTheSilentEndsButKeepsTheArraySizedForTheWholeClip) {
  const std::size_t n = 1000;
  std::vector<float> values(n, 0.25f);
  for (std::size_t i = 0; i < 100; ++i) values[i] = 0;
  for (std::size_t i = n - 50; i < n; ++i) values[i] = 0.00001f;  // scales to 0 as well
  std::uint32_t length = 0;
  Bytes wav = WavUtil::GetWav(Clip(values), length, true);
  EXPECT_EQ(length, 44 + 2 * (n - 150));
  EXPECT_EQ(wav.size(), 2 * n + 44);
  EXPECT_EQ(U32(wav, 4), length - 8);
  EXPECT_EQ(U32(wav, 40), 2 * (n - 150));
  // 0.25 * 32767 = 8191.75, truncated to 8191.
  EXPECT_EQ(S16(wav, 44), 8191) << "the first written value is the first loud one";
  EXPECT_EQ(wav[length], 0) << "the bytes after the file are zero";

  // A silent clip has nothing to trim to: every sample is written.
  Bytes silent = WavUtil::GetWav(Clip(std::vector<float>(300, 0.f)), length, true);
  EXPECT_EQ(length, 44u + 600u);
  EXPECT_EQ(U32(silent, 40), 600u);
}

// Truncation shows at 0.99999, which scales to about 32766.67 and is stored as 32766. Out-of-range
// input wraps instead of clamping: 2.0 scales to 65534, or 0xFFFE, which reads as -2. NaN is
// expected to be stored as 0.
TEST_F(WavUtilTest, SamplesAreScaledBy32767AndTruncated) {
  const struct {
    float value;
    std::int16_t stored;
  } cases[] = {{1.0f, 32767}, {-1.0f, -32767}, {0.99999f, 32766}, {0.5f, 16383}, {-0.5f, -16383}, {0.f, 0}, {0.00003f, 0},
                 // Outside -1..1 the low 16 bits are kept, as the format always stored them.
                 {2.0f, -2}, {-2.0f, 2}, {1e12f, 0}, {NAN, 0}};
  for (const auto& c : cases) {
    std::uint32_t length = 0;
    Bytes wav = WavUtil::GetWav(Clip({c.value}), length, false);
    EXPECT_EQ(S16(wav, 44), c.stored) << c.value;
  }
}

TEST_F(WavUtilTest, AFileItWroteComesBackWithinOneStep) {
  std::vector<float> values(4410);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::sin(static_cast<float>(i) * 0.37f) * 0.9f;
  std::uint32_t length = 0;
  Bytes wav = WavUtil::GetWav(Clip(values, 1, 22050), length, false);
  engine::AudioClip* back = WavUtil::ToAudioClip(wav, 0, "back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->name(), "back");
  EXPECT_EQ(back->frequency(), 22050);
  EXPECT_EQ(back->channels(), 1);
  ASSERT_EQ(back->samples(), static_cast<int>(values.size()));
  // Truncation loses less than one step of 1/32767 per sample, so that is the tolerance.
  for (std::size_t i = 0; i < values.size(); ++i) ASSERT_NEAR(back->data()[i], values[i], 1.0 / 32767) << i;
}

// The divisor depends on the depth. 8-bit bytes are divided by 127 with no offset removed, so 0 is
// silence and 254 gives 2.0. 24-bit values are shifted into the top of a 32-bit word, which
// carries the sign along: 0xC00000 becomes 0xC0000000, or -0.5.
TEST_F(WavUtilTest, FilesOfEachDepthAreDecodedByTheirOwnRule) {
  const struct {
    std::uint16_t depth;
    Bytes data;
    std::vector<float> expected;
  } cases[] = {
      {8, {0, 127, 254, 64}, {0.f, 1.f, 2.f, 64.f / 127}},
      {16, Samples({0, 32767, -32767, 100}, 2), {0.f, 1.f, -1.f, 100.f / 32767}},
      // Three bytes are the top of a 32-bit word: 0x400000 is 0x40000000, a half.
      {24, Samples({0x400000, 0xC00000, 0x000001}, 3), {0.5f, -0.5f, 256 * 4.656613e-10f}},
      {32, Samples({0x40000000, -0x40000000, 0x7FFFFFFF}, 4), {0.5f, -0.5f, 1.f}},
  };
  for (const auto& c : cases) {
    engine::AudioClip* clip = WavUtil::ToAudioClip(MakeWav({.depth = c.depth}, c.data), 0, "d");
    ASSERT_NE(clip, nullptr) << c.depth;
    ASSERT_EQ(clip->samples(), static_cast<int>(c.expected.size())) << c.depth;
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(clip->data()[i], c.expected[i], 1e-6) << c.depth << " #" << i;
  }
}

TEST_F(WavUtilTest, TheDataSizeFollowsAnFmtChunkOfAnyLength) {
  // With an 18-byte fmt chunk the data size sits at 12 + 8 + 18 + 4 = 42 instead of 40. A decoder
  // with a fixed offset would read the end of the data tag as part of the size.
  Bytes wav = MakeWav({.fmtSize = 18}, Samples({1000, -1000, 2000}, 2));
  ASSERT_EQ(U32(wav, 42), 6u) << "the test's own file has its data size at 42";
  engine::AudioClip* clip = WavUtil::ToAudioClip(wav, 0, "x");
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->samples(), 3);
  EXPECT_NEAR(clip->data()[2], 2000.f / 32767, 1e-6);
}

// The format code affects the log alone: code 85 draws one warning, yet 16384 is still decoded as
// a 16-bit sample.
TEST_F(WavUtilTest, AnUnknownFormatCodeIsWarnedAboutAndDecodedByItsDepth) {
  engine::LogCapture log;
  engine::AudioClip* clip = WavUtil::ToAudioClip(MakeWav({.formatCode = 85}, Samples({16384}, 2)), 0, "x");
  EXPECT_EQ(log.CountExact(engine::LogLevel::Warning, "Unknown wav code format:85"), 1u);
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->data()[0], 16384.f / 32767, 1e-6);

  log.Clear();
  WavUtil::ToAudioClip(MakeWav({.formatCode = 65534}, Samples({1}, 2)), 0, "x");
  EXPECT_TRUE(log.lines().empty()) << "a code in the table is not warned about";
}

TEST_F(WavUtilTest, BytesThatAreNoFileItReadsGiveNoClip) {
  const Bytes good = MakeWav({}, Samples({1, 2, 3, 4}, 2));
  // Returns a copy of the good file with some bytes replaced, so each case differs from a readable
  // file in one header field.
  auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
    Bytes b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  // The good file is 44 + 8 = 52 bytes. Cutting it at 40 ends it right after the data tag;
  // dropping one byte leaves 7 where the header promises 8. Sizes with the top bit set, such as
  // 0xFFFFFFFF, are negative when read as signed, so a check against the end alone would let them
  // through.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"nothing", {}},
      {"ten bytes", Bytes(10, 0x52)},
      {"a header cut before the data size", Bytes(good.begin(), good.begin() + 40)},
      {"samples cut short", Bytes(good.begin(), good.end() - 1)},
      {"depth 12", MakeWav({.depth = 12}, Samples({1, 2}, 2))},
      {"depth 0", with(34, {0, 0})},
      {"a data size past the end", with(40, {0xFF, 0xFF, 0, 0})},
      {"a negative data size", with(40, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"an fmt size past the end", with(16, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"a negative fmt size", with(16, {0xF0, 0xFF, 0xFF, 0xFF})},
      {"no channels", with(22, {0, 0})},
      {"no sample rate", with(24, {0, 0, 0, 0})},
      {"no samples", MakeWav({}, {})},
  };
  for (const auto& c : cases) EXPECT_EQ(WavUtil::ToAudioClip(c.bytes, 0, "x"), nullptr) << c.what;
}

}  // namespace
}  // namespace audio_test
