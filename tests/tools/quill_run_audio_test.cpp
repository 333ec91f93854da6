/*
 * Packs a small game around a generated WAV file, runs it with its sound recorded to another WAV
 * file, and counts samples in the recording. The click has one constant level, so it can be told
 * from silence by plain comparison. The same package is then run with a recording path that cannot
 * be opened, which has to be refused.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/audio/wave_file.h"
#include "support/pictures.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using quill::test::RunProcess;

// A package whose application places the manager and plays a click packed from a WAV file,
// run on a virtual clock with its sound recorded.
TEST(QuillRunAudio, RecordAudioWritesWhatTheApplicationPlayed) {
  quill::test::TempDir root;
  auto png = quill::test::SolidPng(8, 8, 200, 100, 50);
  root.Write("src/package/launcher.png", std::string(png.begin(), png.end()));
  root.Write("src/version.txt", "1.0.0.1");
  engine::PcmData click;
  // 0.5 has to come through the 16-bit encoding, the pack, the mix and the recording unchanged,
  // because the count below compares with ==.
  click.samples.assign(4800, 0.5f);
  auto wav = engine::EncodeWave16(click);
  root.Write("src/assets/ACB/UI/click.wav", std::string(wav.begin(), wav.end()));
  root.Write("src/assets/prefabs/sound.prefab",
             R"({"format":"quill-objects","version":1,"objects":[{"name":"Sound","components":[{"type":"AudioManager"}]}]})");
  // The folder and the file name under ACB, UI/click.wav, are the two arguments of Play.
  root.Write("src/lua/APP.lua", R"(
    AudioManager.Online('prefabs/sound.prefab')
    engine.Debug.Log('click played: ' .. tostring(AudioManager.Instance:Play('UI', 'click')))
  )");
  ASSERT_EQ(RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/out"}).exitCode, 0);
  const std::string heard = root.str() + "/heard.wav";
  auto run = RunProcess(QUILL_BINARY, {"run", root.str() + "/out/package", "--persistent", root.str() + "/persistent",
                                       "--cache", root.str() + "/cache", "--headless", "--skip-splash", "--unthrottled",
                                       "--frames", "60", "--record-audio", heard});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("click played: true"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("quill run: the sound is recorded in " + heard), std::string::npos) << run.output;
  std::ifstream in(heard, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto pcm = engine::ReadWave(bytes, error);
  ASSERT_TRUE(pcm) << error;
  // 60 frames of 1/60 s make one second, so the recording holds 48000 frames a second, however
  // fast the unthrottled run went.
  EXPECT_EQ(pcm->frames(), 48000u) << "60 frames of 1/60 s";
  std::size_t loud = 0;
  // Each equal sample adds one. The 4800 samples of the click appear on two channels, giving 9600;
  // a second play, a cut end or another volume would change the count.
  for (float v : pcm->samples) loud += v == 0.5f;
  EXPECT_EQ(loud, 4800u * 2) << "the click, on both sides, once";

  // The folder no/such does not exist and is not created for a recording, so the run ends with
  // exit code 2.
  auto refused = RunProcess(QUILL_BINARY, {"run", root.str() + "/out/package", "--headless", "--skip-splash", "--frames", "1",
                                           "--persistent", root.str() + "/persistent", "--record-audio", root.str() + "/no/such/heard.wav"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.output.find("quill run: cannot record the sound to '" + root.str() + "/no/such/heard.wav'"), std::string::npos)
      << refused.output;
}

}  // namespace
