// Cue sheets, WAV files and the sound configuration as bytes: what they keep, and the reasons
// they give for bytes that are not what they claim.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/asset/little_endian.h"
#include "engine/audio/cue_sheet.h"
#include "engine/audio/sound_configuration.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/wave_file.h"
#include "engine/log/log.h"
#include "sound_fixture.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes TwoCues() {
  std::string error;
  // Both names have five letters, so one can be written over the other without moving a byte after
  // it. The cues differ in loop flag, channel count and rate, so a value read from the wrong cue
  // shows up.
  auto bytes = CueSheet::Encode({{"click", false, Ramp(30)}, {"theme", true, Ramp(20, 2, 22050)}}, error);
  EXPECT_TRUE(bytes) << error;
  return *bytes;
}

TEST(CueSheetFormat, KeepsNamesLoopFlagsChannelsRatesAndSamples) {
  std::string error;
  auto sheet = CueSheet::Decode(TwoCues(), error);
  ASSERT_TRUE(sheet) << error;
  ASSERT_EQ(sheet->cues().size(), 2u);
  const Cue* theme = sheet->Find("theme");
  ASSERT_NE(theme, nullptr);
  EXPECT_TRUE(theme->loop);
  EXPECT_EQ(theme->pcm->channels, 2);
  EXPECT_EQ(theme->pcm->sampleRate, 22050);
  // Compares floats for equality, which holds because the ramp values survive 16-bit storage
  // unchanged.
  EXPECT_EQ(theme->pcm->samples, Ramp(20, 2, 22050)->samples);
  EXPECT_FALSE(sheet->Find("click")->loop);
  EXPECT_EQ(sheet->Find("click")->pcm->samples, Ramp(30)->samples);
  EXPECT_EQ(sheet->Find("none"), nullptr);
}

TEST(CueSheetFormat, RefusesMalformedSheetsWithAReason) {
  // Each case damages its own copy of this sheet, so one case cannot affect the next.
  const Bytes good = TwoCues();
  struct Case {
    const char* what;
    std::function<Bytes()> bytes;
    const char* reason;
  };
  // The offsets follow the layout: 12 bytes of header with the version at 4 and the cue count at
  // 8, then per cue a 2-byte name length, the name, 12 bytes of fields and the samples. For
  // "click" the fields start at 12 + 2 + 5 = 19, so the channel count is byte 20 and the rate
  // starts at 23. Its 30 mono samples take 60 bytes, which puts the name of the second cue at 12 +
  // 2 + 5 + 12 + 60 + 2 = 93. Cues are numbered from 0 in the messages, so a count of 3 fails at
  // cue 2.
  const std::vector<Case> cases = {
      {"empty", [] { return Bytes{}; }, "not a cue sheet"},
      {"another magic", [&] { Bytes b = good; b[0] = 'X'; return b; }, "not a cue sheet"},
      {"a later version", [&] { Bytes b = good; b[4] = 2; return b; }, "cue sheet version 2 is not 1"},
      {"more cues than it holds", [&] { Bytes b = good; b[8] = 3; return b; }, "cue 2 of 3 is cut off"},
      {"a name running off the end", [&] { Bytes b(good.begin(), good.begin() + 20); return b; }, "cue 0 of 2 is cut off"},
      {"samples cut short", [&] { Bytes b(good.begin(), good.end() - 2); return b; }, "the samples of the cue 'theme' are cut off"},
      {"bytes after the last cue", [&] { Bytes b = good; b.push_back(0); return b; }, "1 bytes follow the last cue"},
      {"no channels", [&] { Bytes b = good; b[12 + 2 + 5 + 1] = 0; return b; }, "the cue 'click' has 0 channels"},
      {"a silly rate", [&] { Bytes b = good; little_endian::WriteU32(b.data() + 12 + 2 + 5 + 4, 5); return b; }, "plays at 5 Hz"},
      {"a repeated name", [&] { Bytes b = good; std::memcpy(b.data() + 12 + 2 + 5 + 12 + 60 + 2, "click", 5); return b; },
       "the cue 'click' is there twice"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(CueSheet::Decode(c.bytes(), error)) << c.what;
    // Looks for a part of the message, so the wording around the reason may change without
    // breaking the test.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST(CueSheetFormat, EncodingRefusesCuesTheFormatCannotHold) {
  struct Case {
    std::vector<Cue> cues;
    const char* reason;
  };
  // The long name has 256 bytes, one more than the limit. Each of the other entries breaks one
  // rule too, so the reason found belongs to that rule.
  const std::vector<Case> cases = {
      {{{"", false, Ramp(4)}}, "1 to 255 bytes"},
      {{{std::string(256, 'a'), false, Ramp(4)}}, "1 to 255 bytes"},
      {{{"a", false, Ramp(4)}, {"a", false, Ramp(4)}}, "there twice"},
      {{{"wide", false, Ramp(4, 9)}}, "has 9 channels"},
      {{{"none", false, nullptr}}, "has no sound"},
      {{{"slow", false, Ramp(4, 1, 10)}}, "plays at 10 Hz"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(CueSheet::Encode(c.cues, error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

class CueSheetRegistration : public SoundTest {};

TEST_F(CueSheetRegistration, AMalformedSheetIsNotRegisteredAndTheOneBeforeItStays) {
  Register("UI", {{"click", false, Ramp(10)}});
  LogCapture log;
  Bytes bad = TwoCues();
  // Takes one byte off the last sample of "theme". The cue "click" before it is intact, yet the
  // sheet is refused as a whole.
  bad.resize(bad.size() - 1);
  EXPECT_FALSE(SoundLibrary::RegisterCueSheet("UI", bad));
  EXPECT_FALSE(SoundLibrary::RegisterCueSheet("Other", bad));
  EXPECT_TRUE(log.Has(LogLevel::Error, "SoundLibrary: the cue sheet 'Other' is not registered: the samples of the cue 'theme' are cut off"));
  // Registration under a name already in use replaces nothing when the new bytes fail to decode.
  ASSERT_TRUE(SoundLibrary::IsCueSheetRegistered("UI"));
  EXPECT_NE(SoundLibrary::GetCueSheet("UI")->Find("click"), nullptr);
  EXPECT_FALSE(SoundLibrary::IsCueSheetRegistered("Other"));
  SoundSource* source = Source("Other", "theme");
  // The refused sheet leaves its name unknown, so playing from it fails at once and puts the
  // source in the Error status.
  EXPECT_EQ(source->Play(), SoundMixer::kInvalidPlayback);
  EXPECT_EQ(source->status(), SoundSource::Status::Error);
}

// A WAV file by hand: a "fmt " chunk of `tag`, `channels`, `rate`, `bits`, then the data.
Bytes Wave(std::uint16_t tag, int channels, int rate, int bits, const Bytes& data, bool fmtFirst = true) {
  // The fields at offsets 8 to 13, bytes per second and block size, stay zero, as does the RIFF
  // size further down. The reader has to work from the tag, channels, rate and bits alone.
  Bytes fmt(16);
  little_endian::WriteU16(fmt.data(), tag);
  little_endian::WriteU16(fmt.data() + 2, static_cast<std::uint16_t>(channels));
  little_endian::WriteU32(fmt.data() + 4, static_cast<std::uint32_t>(rate));
  little_endian::WriteU16(fmt.data() + 14, static_cast<std::uint16_t>(bits));
  auto chunk = [](const char* id, const Bytes& body) {
    Bytes c(8);
    std::memcpy(c.data(), id, 4);
    little_endian::WriteU32(c.data() + 4, static_cast<std::uint32_t>(body.size()));
    c.insert(c.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets. An odd body gets a padding byte that the size field,
    // written above, does not count.
    if (body.size() & 1) c.push_back(0);
    return c;
  };
  Bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  // The LIST chunk is one the reader has no use for, and its body of one byte is odd. Reading what
  // follows works only if the reader skips unknown chunks together with their padding.
  Bytes a = chunk("fmt ", fmt), b = chunk("data", data), list = chunk("LIST", {'x'});
  out.insert(out.end(), list.begin(), list.end());
  // With fmtFirst false the data chunk precedes the description of its samples, an order the
  // reader refuses.
  for (const Bytes* part : fmtFirst ? std::vector<const Bytes*>{&a, &b} : std::vector<const Bytes*>{&b, &a})
    out.insert(out.end(), part->begin(), part->end());
  return out;
}

TEST(WaveFile, ReadsEachSampleWidthToTheSameValues) {
  struct Case {
    const char* what;
    std::uint16_t tag;
    int bits;
    Bytes data;  // the samples 0.5 and -0.25
  };
  // In 8-bit files samples are unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5 and 96
  // gives -0.25. The wider integer formats are signed and little-endian: 0x4000 is 16384 / 32768 =
  // 0.5 and 0xE000 is -8192 / 32768 = -0.25.
  const std::vector<Case> cases = {
      {"8-bit", 1, 8, {192, 96}},
      {"16-bit", 1, 16, {0x00, 0x40, 0x00, 0xE0}},
      {"24-bit", 1, 24, {0, 0x00, 0x40, 0, 0x00, 0xE0}},
      {"32-bit", 1, 32, {0, 0, 0x00, 0x40, 0, 0, 0x00, 0xE0}},
      {"float", 3, 32, {0, 0, 0, 0x3F, 0, 0, 0x80, 0xBE}},
  };
  for (const Case& c : cases) {
    std::string error;
    auto pcm = ReadWave(Wave(c.tag, 1, 22050, c.bits, c.data), error);
    ASSERT_TRUE(pcm) << c.what << ": " << error;
    EXPECT_EQ(pcm->sampleRate, 22050) << c.what;
    // Exact comparison is possible because 0.5 and -0.25 have exact values in each of these
    // widths.
    EXPECT_EQ(pcm->samples, (std::vector<float>{0.5f, -0.25f})) << c.what;
  }
}

TEST(WaveFile, RefusesWhatIsNotPlainPcmWithAReason) {
  const Bytes pcm16 = {0, 0x40};
  Bytes overlong = Wave(1, 1, 8000, 16, pcm16);
  // The data chunk comes last with 2 bytes of samples, so its 4-byte size field starts 6 bytes
  // before the end. It now claims 1000 bytes where 2 are left.
  little_endian::WriteU32(overlong.data() + overlong.size() - 6, 1000);
  struct Case {
    Bytes bytes;
    const char* reason;
  };
  // The last entry is a complete 12-byte header with no chunk after it, unlike the first, which
  // ends before the header does.
  const std::vector<Case> cases = {
      {{'R', 'I', 'F', 'F'}, "not a RIFF/WAVE file"},
      {Wave(2, 1, 8000, 4, pcm16), "format 2, not PCM or float"},
      {Wave(1, 1, 8000, 12, pcm16), "12 bits per sample"},
      {Wave(1, 0, 8000, 16, pcm16), "0 channels"},
      {Wave(1, 1, 8000, 16, pcm16, false), "\"data\" chunk comes before its \"fmt \" chunk"},
      {overlong, "runs past the end"},
      {{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no \"fmt \" chunk"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadWave(c.bytes, error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(WaveFile, SixteenBitFilesReadBackAsWritten) {
  std::shared_ptr<PcmData> ramp = Ramp(50, 2, 44100);
  std::string error;
  auto back = ReadWave(EncodeWave16(*ramp), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->channels, 2);
  EXPECT_EQ(back->sampleRate, 44100);
  EXPECT_EQ(back->samples, ramp->samples);
  // Values beyond full scale are clamped to the ends of the 16-bit range instead of wrapping
  // around to the opposite sign.
  EXPECT_EQ(ToPcm16(2.0f), 32767);
  EXPECT_EQ(ToPcm16(-2.0f), -32768);
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(SoundConfigurationFormat, ReadsBusSettingsAndRefusesOtherDocuments) {
  std::string error;
  auto config = SoundConfiguration::Decode(
      Text(R"({"format":"quill-sound-config","dspBusSettings":{"Quiet":{"masterVolume":0.25},"Plain":{}}})"), error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->dspBusSettings.at("Quiet").masterVolume, 0.25f);
  // A setting that names no volume gets 1.0, which leaves the sound unchanged.
  EXPECT_EQ(config->dspBusSettings.at("Plain").masterVolume, 1.0f);
  // The first two fail as documents, one by its syntax and one by its format name. The others are
  // of the right format, so the reason names the part or the setting that is wrong.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"{", "not a sound configuration"},
      {R"({"format":"quill-objects"})", "not a sound configuration"},
      {R"({"format":"quill-sound-config","dspBusSettings":[]})", "\"dspBusSettings\" is not an object"},
      {R"({"format":"quill-sound-config","dspBusSettings":{"Loud":{"masterVolume":-1}}})", "'Loud' has no usable"},
      {R"({"format":"quill-sound-config","dspBusSettings":{"Odd":{"masterVolume":"x"}}})", "'Odd' has no usable"},
  };
  for (const auto& [text, reason] : bad) {
    EXPECT_FALSE(SoundConfiguration::Decode(Text(text), error)) << text;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
