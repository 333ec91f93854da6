/*
 * Packs the demo, runs it headless while its sound is recorded to a file, and judges the recording
 * by loudness alone. The peaks of two stretches of it are compared with the peaks of the source
 * wave files, so exact timing and exact samples do not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/audio/wave_file.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using quill::test::RunProcess;

// A file that does not read is reported here with its path, but the test goes on; the caller must
// check the result before using it.
std::optional<engine::PcmData> ReadWaveFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto pcm = engine::ReadWave(bytes, error);
  EXPECT_TRUE(pcm) << path << ": " << error;
  return pcm;
}

float Peak(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  float peak = 0;
  for (std::size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

// The demo run headless, as `make demo` runs it: its recording holds the music from the moment
// the application starts it, and the button's click on top of it a little later.
TEST(QuillDemoSound, TheRecordingHoldsTheMusicAndThenTheClick) {
  quill::test::TempDir work;
  ASSERT_EQ(RunProcess(QUILL_BINARY, {"pack", QUILL_DEMO, work.str() + "/out"}).exitCode, 0);
  const std::string heard = work.str() + "/heard.wav";
  auto run = RunProcess(QUILL_BINARY, {"run", work.str() + "/out/package", "--persistent", work.str() + "/persistent",
                                       "--cache", work.str() + "/cache", "--data", work.str() + "/data", "--frames",
                                       "1800", "--unthrottled", "--headless", "--record-audio", heard});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("[demo] music \"BGM_Demo/theme\" playing: true"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("the \"UI\" source is playing"), std::string::npos) << run.output;
  auto recording = ReadWaveFile(heard);
  auto music = ReadWaveFile(std::string(QUILL_DEMO) + "/assets/ACB/BGM_Demo/theme.wav");
  auto click = ReadWaveFile(std::string(QUILL_DEMO) + "/assets/ACB/UI/button_click.wav");
  ASSERT_TRUE(recording && music && click);
  const std::vector<float>& s = recording->samples;
  // Silence before the music is skipped, so the windows below do not depend on how long the
  // start-up took.
  const std::size_t first = static_cast<std::size_t>(std::find_if(s.begin(), s.end(), [](float v) { return v != 0; }) - s.begin());
  ASSERT_LT(first, s.size()) << "the recording is silent";
  // 9600 samples: a tenth of a second for two interleaved channels at 48000 per second.
  const std::size_t tenth = 48000 / 10 * 2;
  // The theme has to reach its full peak inside this window, and the click must not fall into it.
  EXPECT_NEAR(Peak(s, first, first + tenth), Peak(music->samples), 0.01f) << "the music alone at first";
  // Strictly greater, as a click with no music under it would only equal its own peak.
  EXPECT_GT(Peak(s, first + tenth), Peak(click->samples)) << "then the click over the music";
}

}  // namespace
