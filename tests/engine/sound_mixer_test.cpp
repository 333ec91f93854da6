// The mixer's output for short cues compared with their samples, and the sources' statuses
// as the frame clock moves them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/sound_capture.h"
#include "engine/audio/sound_device.h"
#include "engine/audio/sound_output.h"
#include "engine/audio/wave_file.h"
#include "engine/log/log.h"
#include "sound_fixture.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

class SoundMixing : public SoundTest {};

TEST_F(SoundMixing, AShortCueComesOutAsItsSamplesAtTheSourceVolumeOnBothSides) {
  Register("UI", {{"click", false, Ramp(100)}, {"pair", false, Ramp(100, 2)}});
  SoundSource* mono = Source("UI", "click");
  mono->SetVolume(0.5f);
  ASSERT_NE(mono->Play(), SoundMixer::kInvalidPlayback);
  // Renders 20 frames more than the cue has, to see that the voice falls silent at its end.
  std::vector<float> out = Render(120);
  for (std::size_t f = 0; f < 100; ++f) {
    // A mono cue goes to both sides at full level, with no reduction for being in the middle.
    // Halving a ramp value is exact, so the comparison needs no tolerance.
    ASSERT_EQ(out[2 * f], 0.5f * RampSample(f, 0)) << f;
    ASSERT_EQ(out[2 * f + 1], 0.5f * RampSample(f, 0)) << f;
  }
  for (std::size_t f = 100; f < 120; ++f) ASSERT_EQ(out[2 * f], 0.0f) << "silence after the end, frame " << f;
  SoundSource* stereo = Source("UI", "pair");
  stereo->Play();
  out = Render(100);
  for (std::size_t f = 0; f < 100; ++f) {
    ASSERT_EQ(out[2 * f], RampSample(f, 0)) << f;
    // The right side has to carry the second channel; the ramp offsets its channels, so a swap or
    // a mix of the two would fail here.
    ASSERT_EQ(out[2 * f + 1], RampSample(f, 1)) << f;
  }
}

TEST_F(SoundMixing, ALoopingCueWrapsToItsStartAndTheCueFlagLoopsItToo) {
  Register("BGM_A", {{"plain", false, Ramp(100)}, {"theme", true, Ramp(100)}});
  SoundSource* looped = Source("BGM_A", "plain");
  looped->loop = true;
  looped->Play();
  // 250 frames are two and a half passes, so the wrap is crossed twice and frame 249 is sample 49.
  std::vector<float> out = Render(250);
  for (std::size_t f = 0; f < 250; ++f) ASSERT_EQ(out[2 * f], RampSample(f % 100, 0)) << f;
  // A looping playback does not end by itself; left running, it would be added to the theme
  // rendered next.
  looped->Stop();
  // The source's own loop flag is not set here, so the repeat comes from the flag stored with the
  // cue.
  Source("BGM_A", "theme")->Play();
  out = Render(250);
  for (std::size_t f = 0; f < 250; ++f) ASSERT_EQ(out[2 * f], RampSample(f % 100, 0)) << f;
}

TEST_F(SoundMixing, PauseHoldsThePlaceAndResumeGoesOnFromIt) {
  Register("UI", {{"click", false, Ramp(100)}});
  SoundSource* source = Source("UI", "click");
  source->Play();
  Render(40);
  source->Pause(true);
  // Time passes for the mixer but not for the paused playback, whose position stays at frame 40.
  std::vector<float> held = Render(50);
  for (float v : held) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(source->status(), SoundSource::Status::Playing) << "a paused playback still holds its voice";
  source->Pause(false);
  // The 60 frames left of the 100 are rendered exactly, and the status is PlayEnd without a
  // further block.
  std::vector<float> out = Render(60);
  for (std::size_t f = 0; f < 60; ++f) ASSERT_EQ(out[2 * f], RampSample(40 + f, 0)) << f;
  EXPECT_EQ(source->status(), SoundSource::Status::PlayEnd);
}

TEST_F(SoundMixing, ACueAtAnotherRateIsResampledBetweenItsSamples) {
  Register("UI", {{"half", false, Ramp(10, 1, 24000)}, {"round", true, Ramp(10, 2, 24000)}, {"cd", false, Ramp(441, 1, 44100)}});
  Source("UI", "half")->Play();
  std::vector<float> out = Render(20);
  // At 24 kHz one cue frame covers two output frames: the even one is the sample and the odd one
  // the mean of it and the next. The loop ends with output frames 16 and 17, because the last
  // sample has no successor to be averaged with in a cue that does not loop.
  for (std::size_t f = 0; f < 18; f += 2) {
    ASSERT_FLOAT_EQ(out[2 * f], RampSample(f / 2, 0));
    ASSERT_FLOAT_EQ(out[2 * f + 2], (RampSample(f / 2, 0) + RampSample(f / 2 + 1, 0)) / 2);
  }
  SoundSource* round = Source("UI", "round");
  round->Play();
  out = Render(45);
  for (std::size_t f = 0; f < 45; ++f) {
    // Output frame 19 lies between cue frames 9 and 0, so a looping cue is interpolated across its
    // seam. The 45 frames pass that seam twice.
    const std::size_t a = (f / 2) % 10, b = (a + 1) % 10;  // past the last frame comes the first
    for (std::size_t ch = 0; ch < 2; ++ch)
      ASSERT_FLOAT_EQ(out[2 * f + ch], f % 2 ? (RampSample(a, ch) + RampSample(b, ch)) / 2 : RampSample(a, ch)) << f;
  }
  round->Stop();
  SoundSource* cd = Source("UI", "cd");
  cd->Play();
  // Each output frame advances the cue by 44100 / 48000 = 0.91875 frames. After 479 the position
  // is about 440.08, still inside the cue, and after 480 it is 441, its end.
  Render(479);
  EXPECT_EQ(cd->status(), SoundSource::Status::Playing);
  Render(1);
  EXPECT_EQ(cd->status(), SoundSource::Status::PlayEnd) << "441 frames at 44.1 kHz are 480 at 48 kHz";
}

TEST_F(SoundMixing, AOneShotReachesPlayEndInTheFrameItsSoundEndsOnTheFrameClock) {
  Register("Vocal_A", {{"line", false, Ramp(4800)}});  // 0.1 s
  SoundSource* source = Source("Vocal_A", "line");
  EXPECT_EQ(source->status(), SoundSource::Status::Stop);
  source->Play();
  EXPECT_EQ(source->status(), SoundSource::Status::Playing) << "straight away when a voice is free";
  int frame = 0;
  // The limit of 100 keeps the test from running forever if the status never leaves Playing.
  while (source->status() == SoundSource::Status::Playing && frame < 100) {
    PlayerLoop::Tick(1.0 / 64);  // 750 frames of sound each
    ++frame;
  }
  // Six frames render 6 * 750 = 4500 of the 4800 samples, and the seventh goes past the end.
  EXPECT_EQ(frame, 7) << "0.1 s of sound ends in the seventh frame of 1/64 s";
  EXPECT_EQ(source->status(), SoundSource::Status::PlayEnd);
  // The clock renders whole frames, so the count includes the silence after the end of the cue:
  // 5250, not 4800.
  EXPECT_EQ(SoundOutput::renderedFrames(), 7u * 750);
  // PlayEnd is kept until the source is told otherwise; Stop returns it to the status it had
  // before the first play.
  source->Stop();
  EXPECT_EQ(source->status(), SoundSource::Status::Stop);
}

TEST_F(SoundMixing, EveryPlayIsAPlaybackOfItsOwnAndOneCanBeStoppedById) {
  Register("UI", {{"click", false, Ramp(100)}});
  SoundSource* source = Source("UI", "click");
  std::uint32_t first = source->Play();
  Render(50);
  std::uint32_t second = source->Play();
  EXPECT_NE(first, second);
  EXPECT_EQ(source->playingCount(), 2u);
  // Stops one playback through its identifier and leaves the other of the same source alone. Were
  // the first still running, the output below would have sample 50 + f added to sample f.
  SoundLibrary::StopPlayback(first);
  EXPECT_EQ(source->playingCount(), 1u);
  std::vector<float> out = Render(100);
  for (std::size_t f = 0; f < 100; ++f) ASSERT_EQ(out[2 * f], RampSample(f, 0)) << "only the second sounds, " << f;
}

TEST_F(SoundMixing, PlaybacksBeyondThePoolsVoicesWaitInPrepUntilOneIsFree) {
  StandardVoicePoolConfig two;
  two.numVoices = 2;
  // The fixture already holds pool 0, so this one takes another identifier, and the sources below
  // ask for it by that number.
  two.identifier = 5;
  ASSERT_NE(SoundLibrary::CreateStandardVoicePool(two), nullptr);
  Register("UI", {{"short", false, Ramp(10)}, {"long", false, Ramp(1000)}});
  SoundSource* a = Source("UI", "short", 5);
  SoundSource* b = Source("UI", "long", 5);
  SoundSource* c = Source("UI", "long", 5);
  a->Play();
  b->Play();
  c->Play();
  // Both voices are taken by a and b, so the play is accepted but c has to wait.
  EXPECT_EQ(c->status(), SoundSource::Status::Prep);
  // The short cue ends after 10 of these 20 frames. Its voice is not passed on within the block,
  // so c starts with the next Render.
  Render(20);
  EXPECT_EQ(a->status(), SoundSource::Status::PlayEnd);
  EXPECT_EQ(c->status(), SoundSource::Status::Prep) << "voices are handed out as a block starts";
  Render(20);
  EXPECT_EQ(c->status(), SoundSource::Status::Playing);
}

TEST_F(SoundMixing, APlayThatCannotStartIsAnErrorWithAReason) {
  StandardVoicePoolConfig small;
  small.identifier = 9;
  small.maxChannels = 1;
  small.maxSamplingRate = 24000;
  SoundLibrary::CreateStandardVoicePool(small);
  // The rates single out one limit per case: "stereo" is at 24000 Hz and exceeds just the channel
  // limit of pool 9, while "mono" is at 48000 Hz and exceeds just its rate limit.
  Register("UI", {{"mono", false, Ramp(10)}, {"stereo", false, Ramp(10, 2, 24000)}});
  struct Case {
    const char* sheet;
    const char* cue;
    std::uint32_t pool;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"None", "mono", 0, "the cue sheet is not registered"},
      {"UI", "none", 0, "the cue sheet has no such cue"},
      {"UI", "mono", 3, "there is no voice pool 3"},
      {"UI", "stereo", 9, "its 2 channels at 24000 Hz are beyond what voice pool 9 plays"},
      {"UI", "mono", 9, "its 1 channels at 48000 Hz are beyond what voice pool 9 plays"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so an error logged by an earlier one cannot satisfy the check.
    LogCapture log;
    SoundSource* source = Source(c.sheet, c.cue, c.pool);
    EXPECT_EQ(source->Play(), SoundMixer::kInvalidPlayback) << c.reason;
    EXPECT_EQ(source->status(), SoundSource::Status::Error) << c.reason;
    EXPECT_TRUE(log.Has(LogLevel::Error, c.reason)) << c.reason;
  }
  // A refused play leaves no playback behind in the mixer.
  EXPECT_EQ(SoundMixer::Shared().playbackCount(), 0u);
}

TEST_F(SoundMixing, ADestroyedSourceStopsItsPlaybacks) {
  Register("UI", {{"click", false, Ramp(1000)}});
  SoundSource* source = Source("UI", "click");
  source->Play();
  Object::DestroyImmediate(source->gameObject());
  // Checked before any block is rendered: the playback goes with its source, not at the next
  // Render.
  EXPECT_EQ(SoundMixer::Shared().playbackCount(), 0u);
  for (float v : Render(10)) ASSERT_EQ(v, 0.0f);
}

TEST_F(SoundMixing, TheTimeStretchPlaysTheSameSoundForLongerAtHalfSpeed) {
  StandardVoicePoolConfig stretched;
  stretched.identifier = 1;
  // This local hides the fixture's member of the same name, so the lambda below sets the ratio on
  // pool 1. The stretch has to be attached before its ratio can be set.
  VoicePool* pool = SoundLibrary::CreateStandardVoicePool(stretched);
  pool->AttachTimeStretch();
  auto tone = std::make_shared<PcmData>();
  for (int i = 0; i < 9600; ++i) tone->samples.push_back(0.5f * std::sin(i * 2 * 3.14159265f * 440 / 48000));  // 0.2 s
  Register("Vocal_A", {{"tone", false, tone}});
  // How long the tone is heard, in blocks of 10 ms, and its energy, over one second.
  auto heard = [&](float ratio) {
    pool->timeStretch()->SetRatio(ratio);
    Source("Vocal_A", "tone", 1)->Play();
    int last = 0;
    double energy = 0;
    // A full second is rendered even though the tone is shorter, so the first run has ended before
    // the second begins.
    for (int block = 1; block <= 100; ++block) {
      double blockEnergy = 0;
      for (float v : Render(480)) blockEnergy += static_cast<double>(v) * v;
      // A block filled with the tone has an energy of about 960 * 0.125 = 120, so this threshold
      // drops only a nearly silent remainder.
      if (blockEnergy > 1e-3) last = block;
      energy += blockEnergy;
    }
    return std::pair<double, double>(last * 0.01, energy);
  };
  auto [plain, plainEnergy] = heard(1.0f);
  auto [slow, slowEnergy] = heard(0.5f);
  // The unstretched tone fills 20 blocks of 10 ms; the tolerance allows one block more or less.
  EXPECT_NEAR(plain, 0.2, 0.011);
  EXPECT_NEAR(slow, 0.4, 0.05) << "the voice advances at half speed";
  // The same level held for twice the time has twice the energy. Sound with gaps, or one that
  // ended early, would give a smaller ratio.
  EXPECT_NEAR(slowEnergy / plainEnergy, 2.0, 0.3) << "and its sound is stretched, not cut";
}

TEST_F(SoundMixing, TheBusAnalyserMeasuresTheMasterBusOnlyWhileOn) {
  // A constant, looping 0.5 has the same peak and RMS, so both can be checked against one number.
  Register("UI", {{"loud", true, std::make_shared<PcmData>(PcmData{1, 48000, std::vector<float>(100, 0.5f)})}});
  SoundSource* loud = Source("UI", "loud");
  loud->Play();
  Render(100);
  // The mixer has already rendered sound here, but with the analyser off no level is recorded.
  EXPECT_EQ(SoundMixer::Shared().busLevels().peak[0], 0.0f);
  SoundLibrary::SetBusAnalyzer(true);
  Render(100);
  EXPECT_FLOAT_EQ(SoundMixer::Shared().busLevels().peak[0], 0.5f);
  EXPECT_FLOAT_EQ(SoundMixer::Shared().busLevels().rms[1], 0.5f);
  loud->Stop();
  SoundOutput::Advance(0.01);
  EXPECT_EQ(SoundMixer::Shared().busLevels().peak[0], 0.0f) << "silence reads zero";
  // Advance(0.01) is 480 frames at 48 kHz. The blocks that the test rendered straight from the
  // mixer are not part of this count.
  EXPECT_EQ(SoundOutput::renderedFrames(), 480u);
  SoundLibrary::SetBusAnalyzer(false);
  EXPECT_EQ(SoundMixer::Shared().busLevels().peak[0], 0.0f);
}

TEST_F(SoundMixing, ADspBusSettingSetsTheMasterVolumeAndAnUnknownOneChangesNothing) {
  std::string text = R"({"format":"quill-sound-config","dspBusSettings":{"Quiet":{"masterVolume":0.5}}})";
  LogCapture log;
  // Before a configuration is registered there is nothing to look the name up in, which is a
  // different error from an unknown name.
  EXPECT_FALSE(SoundLibrary::AttachDspBusSetting("Quiet"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "no sound configuration is registered"));
  ASSERT_TRUE(SoundLibrary::RegisterConfiguration(std::vector<std::uint8_t>(text.begin(), text.end())));
  EXPECT_FALSE(SoundLibrary::AttachDspBusSetting("Loud"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "no DSP bus setting 'Loud' in the sound configuration"));
  Register("UI", {{"click", false, Ramp(10)}});
  ASSERT_TRUE(SoundLibrary::AttachDspBusSetting("Quiet"));
  EXPECT_EQ(SoundLibrary::attachedDspBusSetting(), "Quiet");
  Source("UI", "click")->Play();
  std::vector<float> out = Render(10);
  // The source has its default volume, so the factor 0.5 comes from the master volume of "Quiet".
  for (std::size_t f = 0; f < 10; ++f) ASSERT_EQ(out[2 * f], 0.5f * RampSample(f, 0));
}

// A plain source of the kind that joins the mixer from outside the cue sheets.
class Constant : public PcmSource {
 public:
  void MixInto(std::span<float> stereo, int sampleRate) override {
    rate = sampleRate;
    // Adds to the buffer instead of assigning, because it already holds the mixed cues.
    for (float& v : stereo) v += 0.25f;
  }
  int rate = 0;
};

TEST_F(SoundMixing, AnExtraPcmSourceMixesInAfterTheMasterBusUntilDetached) {
  std::string text = R"({"format":"quill-sound-config","dspBusSettings":{"Quiet":{"masterVolume":0.5}}})";
  ASSERT_TRUE(SoundLibrary::RegisterConfiguration(std::vector<std::uint8_t>(text.begin(), text.end())));
  ASSERT_TRUE(SoundLibrary::AttachDspBusSetting("Quiet"));
  Register("UI", {{"click", false, Ramp(10)}});
  Constant constant;
  SoundMixer::Shared().Attach(&constant);
  // Attaching the same source again has no effect; if it counted twice, the output below would be
  // higher by 0.5 instead of 0.25.
  SoundMixer::Shared().Attach(&constant);
  Source("UI", "click")->Play();
  std::vector<float> out = Render(10);
  EXPECT_EQ(constant.rate, SoundMixer::kSampleRate);
  // The cue is halved by the master volume and the constant is not. Mixed in before the bus, it
  // would add 0.125.
  for (std::size_t f = 0; f < 10; ++f) ASSERT_EQ(out[2 * f], 0.5f * RampSample(f, 0) + 0.25f) << "attached once";
  // The mixer was given the address of a local, so it has to be detached before the test returns.
  SoundMixer::Shared().Detach(&constant);
  for (float v : Render(10)) ASSERT_EQ(v, 0.0f);
}

TEST_F(SoundMixing, TheCaptureRecordsWhatTheFrameClockRendersAsASixteenBitWaveFile) {
  quill::test::TempDir dir;
  const std::string path = (dir.path() / "heard.wav").string();
  Register("UI", {{"click", false, Ramp(1000)}});
  // Recording starts before the cue is played, so its first sample is the first frame of the file.
  ASSERT_TRUE(SoundCapture::Start(path));
  Source("UI", "click")->Play();
  PlayerLoop::Tick(1.0 / 64);
  PlayerLoop::Tick(1.0 / 64);
  EXPECT_FALSE(std::filesystem::exists(path)) << "written beside its name until it stops";
  // The file appears under its own name when the capture stops, so it can be read only after this
  // call.
  ASSERT_TRUE(SoundCapture::Stop());
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto heard = ReadWave(bytes, error);
  ASSERT_TRUE(heard) << error;
  EXPECT_EQ(heard->channels, 2);
  EXPECT_EQ(heard->sampleRate, 48000);
  // Two ticks of 1/64 s are 2 * 750 frames: the 1000 of the cue and 500 of silence, which is
  // recorded too.
  ASSERT_EQ(heard->frames(), 1500u);
  for (std::size_t f = 0; f < 1500; ++f) ASSERT_EQ(heard->samples[2 * f + 1], f < 1000 ? RampSample(f, 0) : 0.0f) << f;
  LogCapture log;
  // The folder "none" does not exist, so the start fails and no recording is left open.
  EXPECT_FALSE(SoundCapture::Start((dir.path() / "none" / "heard.wav").string()));
  EXPECT_TRUE(log.Has(LogLevel::Error, "SoundCapture: cannot write"));
  EXPECT_FALSE(SoundCapture::recording());
}

TEST_F(SoundMixing, TheDeviceIsFedByTheFrameClockWithoutLettingTheDelayGrow) {
  // SDL reads the driver name from the environment when audio is opened, so it has to be set
  // before Open. It is removed afterwards so that it does not reach other tests.
  ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
  ASSERT_TRUE(SoundDevice::Open());
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_TRUE(SoundDevice::isOpen());
  Register("BGM_A", {{"theme", true, Ramp(1000)}});
  Source("BGM_A", "theme")->Play();
  Frames(600);  // ten seconds of sound in a moment of real time
  EXPECT_GT(SoundDevice::queuedFrames(), 0u);
  // The frame clock makes sound far faster than the device plays it. The queue must still stay
  // within a quarter of a second, 12000 frames, plus one block.
  EXPECT_LE(SoundDevice::queuedFrames(), 48000u / 4 + SoundOutput::kBlockFrames);
  PlayerLoop::Reset();
  EXPECT_FALSE(SoundDevice::isOpen()) << "a reset closes it";
}

}  // namespace
}  // namespace engine
