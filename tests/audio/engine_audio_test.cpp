/*
 * Checks recording, MPEG decoding and clip playback of the engine against samples and times worked
 * out by hand, and the form of the device identifier. Simulated microphones supply known signals,
 * and Frames moves the clock, so positions follow from the number of frames run. The source tests
 * first look at timing, then at MixInto on its own buffers, and last at the shared mixer that
 * gathers the playing sources. The chosen microphone is shared static state, which is why the
 * fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/audio/audio_source.h"
#include "engine/audio/clip_mpeg.h"
#include "engine/audio/device_id.h"
#include "engine/audio/microphone.h"
#include "engine/audio/sound_mixer.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "speech_server/mp3_encode.h"
#include "support/world.h"

namespace audio_test {
namespace {

class EngineAudioTest : public quill::test::WorldTest {
 protected:
  // Without this reset the next test would start with the microphone that this one chose.
  void TearDown() override {
    engine::Microphone::Use(engine::NoMicrophones());
    WorldTest::TearDown();
  }
};

// The expected sample of the simulated tone: a 440 Hz sine at half scale, with its phase counted
// from the start of the recording.
float ToneAt(int index, int rate) {
  return 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * index / rate));
}

TEST_F(EngineAudioTest, TheSimulatedToneFillsTheClipOnTheFrameClockAndStopsWhenFull) {
  engine::Microphone::Use(engine::SimulatedToneMicrophone());
  ASSERT_EQ(engine::Microphone::devices(), std::vector<std::string>{"Simulated tone"});
  engine::AudioClip* clip = engine::Microphone::Start("", false, 1, 8000);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 8000);
  EXPECT_EQ(clip->frequency(), 8000);
  EXPECT_EQ(engine::Microphone::GetPosition(""), 1) << "the sample at the start instant is there at once";
  Frames(30);
  // 30 frames are 0.5 s, or 4000 samples at 8 kHz, plus the one taken at the start instant. Index
  // 4000, checked below, is therefore the newest sample.
  EXPECT_EQ(engine::Microphone::GetPosition(""), 4001);
  EXPECT_TRUE(engine::Microphone::IsRecording("Simulated tone"));
  EXPECT_FALSE(engine::Microphone::IsRecording("another")) << "only the recording device records";
  for (int i : {0, 1, 77, 4000}) EXPECT_NEAR(clip->data()[static_cast<std::size_t>(i)], ToneAt(i, 8000), 1e-6) << i;
  // 70 frames in all are 1.17 s, past the end of the one-second clip.
  Frames(40);
  EXPECT_FALSE(engine::Microphone::IsRecording("")) << "a full clip ends the recording";
  EXPECT_EQ(engine::Microphone::GetPosition(""), 0);
  EXPECT_NEAR(clip->data()[7999], ToneAt(7999, 8000), 1e-6);
}

TEST_F(EngineAudioTest, ALoopingRecordingWrapsRound) {
  engine::Microphone::Use(engine::SimulatedToneMicrophone());
  engine::AudioClip* clip = engine::Microphone::Start("", true, 1, 1000);
  ASSERT_NE(clip, nullptr);
  Frames(90, 1.0 / 60);
  EXPECT_TRUE(engine::Microphone::IsRecording(""));
  // 1.5 s at 1000 Hz plus the first sample make 1501, and 1501 modulo the clip's 1000 samples is
  // 501.
  EXPECT_EQ(engine::Microphone::GetPosition(""), 501) << "1.5 s and the first sample, round a 1000-sample clip";
  engine::Microphone::End("");
  EXPECT_FALSE(engine::Microphone::IsRecording(""));
}

// The source runs at 16 kHz and the recording at 8 kHz, so clip sample i is source sample 2i: 10
// takes 20, and 799 takes 1598. Sample 800 would need source sample 1600, one past the end, and is
// silent. After 0.2 s the position is 1600 + 1.
TEST_F(EngineAudioTest, ASimulatedFilePlaysOnceAtTheRecordingRate) {
  std::vector<float> source(1600);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<float>(i) / 1600.f;
  engine::Microphone::Use(engine::SimulatedMicrophone("file", source, 16000));
  engine::AudioClip* clip = engine::Microphone::Start("file", false, 1, 8000);
  ASSERT_NE(clip, nullptr);
  Frames(12, 1.0 / 60);  // 0.2 s: past the file's 0.1 s
  ASSERT_EQ(engine::Microphone::GetPosition(""), 1601);
  EXPECT_FLOAT_EQ(clip->data()[10], source[20]) << "every second source sample at half the rate";
  EXPECT_FLOAT_EQ(clip->data()[799], source[1598]);
  EXPECT_EQ(clip->data()[800], 0.f) << "silence after the file";
}

TEST_F(EngineAudioTest, WithoutADeviceNothingStarts) {
  engine::Microphone::Use(engine::NoMicrophones());
  EXPECT_TRUE(engine::Microphone::devices().empty());
  engine::LogCapture log;
  EXPECT_EQ(engine::Microphone::Start("", false, 1, 8000), nullptr);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "there is no microphone"));
  // With a device present, the next two refusals come from the unknown name and from the length of
  // zero seconds.
  engine::Microphone::Use(engine::SimulatedToneMicrophone());
  EXPECT_EQ(engine::Microphone::Start("absent", false, 1, 8000), nullptr);
  EXPECT_EQ(engine::Microphone::Start("", false, 0, 8000), nullptr);
  EXPECT_FALSE(engine::Microphone::IsRecording(""));
}

TEST_F(EngineAudioTest, MpegAudioDecodesToAClipOfTheStreamsRateAndLength) {
  const std::vector<float> tone = speech_server::Tone(0.5, 440, 16000);
  const auto mp3 = speech_server::EncodeMp3(tone, 16000);
  ASSERT_GT(mp3.size(), 100u);
  engine::AudioClip* clip = engine::DecodeMpegClip(mp3, "tts");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "tts");
  EXPECT_EQ(clip->frequency(), 16000);
  EXPECT_EQ(clip->channels(), 1);
  // The encoder adds its delay and pads to whole frames.
  EXPECT_GE(clip->length(), 0.5f);
  EXPECT_LE(clip->length(), 0.65f);
  double energy = 0;
  for (float v : clip->data()) energy += static_cast<double>(v) * v;
  // The root mean square of a sine is its amplitude over the square root of 2, here about 0.354.
  // The energy is divided by the tone's 8000 samples and not by the longer clip, so the encoder's
  // padding does not pull the value down.
  EXPECT_NEAR(std::sqrt(energy / tone.size()), 0.5 / std::sqrt(2.0), 0.05) << "a tone of half scale, not silence";

  // Bytes that are no MPEG stream, no bytes at all, and a real stream cut after 40 bytes each give
  // null and one logged error, hence the count of 3.
  engine::LogCapture log;
  EXPECT_EQ(engine::DecodeMpegClip(std::vector<std::uint8_t>(500, 0x33), "junk"), nullptr);
  EXPECT_EQ(engine::DecodeMpegClip({}, "empty"), nullptr);
  EXPECT_EQ(engine::DecodeMpegClip(std::span(mp3).first(40), "cut"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "not MPEG audio"), 3u);
}

TEST_F(EngineAudioTest, AnAudioSourcePlaysItsClipForTheClipsLength) {
  auto* source = engine::GameObject::Create("player")->AddComponent<engine::AudioSource>();
  source->Play();
  EXPECT_FALSE(source->isPlaying()) << "nothing to play";
  source->clip = engine::AudioClip::Create("half", 4000, 1, 8000);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // The clip is 4000 samples at 8 kHz, 0.5 s or 30 frames. The checks stand at 29 and 31 frames,
  // clear of the exact end, where rounding could decide.
  Frames(29);
  EXPECT_TRUE(source->isPlaying());
  Frames(2);
  EXPECT_FALSE(source->isPlaying());
  source->loop = true;
  source->Play();
  Frames(61);
  EXPECT_TRUE(source->isPlaying());
  // 61 frames are 1.017 s: two whole rounds of the 0.5 s clip, and one frame into the third.
  EXPECT_NEAR(source->time(), 61.0 / 60 - 1.0, 1e-3);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(EngineAudioTest, AnAudioSourceMixesItsClipResampledIntoStereo) {
  auto* source = engine::GameObject::Create("player")->AddComponent<engine::AudioSource>();
  engine::AudioClip* clip = engine::AudioClip::Create("ramp", 4, 1, 24000);
  clip->SetData(std::vector<float>{0.f, 0.4f, 0.8f, 0.4f}, 0);
  source->clip = clip;
  // Twelve floats are six stereo frames. They start at 0.1 and not at zero, to show that the
  // source adds to the buffer and does not overwrite it.
  std::vector<float> stereo(12, 0.1f);
  source->MixInto(stereo, 48000);
  EXPECT_EQ(stereo, std::vector<float>(12, 0.1f)) << "a source that does not play adds nothing";

  source->volume = 0.5f;
  source->Play();
  source->MixInto(stereo, 48000);
  // Two output frames per clip frame, the second halfway to the next value; the clip's end
  // holds its last value and then the source adds nothing.
  const float expected[] = {0.f, 0.2f, 0.4f, 0.6f, 0.8f, 0.6f};
  for (std::size_t i = 0; i < 6; ++i) {
    const float want = 0.1f + 0.5f * expected[i];
    EXPECT_NEAR(stereo[2 * i], want, 1e-6) << i;
    EXPECT_FLOAT_EQ(stereo[2 * i + 1], stereo[2 * i]) << "mono sounds on both sides";
  }
  // The source carries on where the last call stopped. Four clip frames make eight output frames
  // at twice the rate, so two are left, at clip positions 3 and 3.5, and both give the last value,
  // 0.4.
  std::vector<float> rest(8, 0.f);
  source->MixInto(rest, 48000);
  EXPECT_NEAR(rest[0], 0.5f * 0.4f, 1e-6);
  EXPECT_NEAR(rest[2], 0.5f * 0.4f, 1e-6) << "the last frame, held";
  EXPECT_EQ(rest[4], 0.f) << "past the end";

  // A looping stereo clip wraps round and keeps its sides apart.
  engine::AudioClip* pair = engine::AudioClip::Create("pair", 2, 2, 48000);
  pair->SetData(std::vector<float>{1.f, -1.f, 0.5f, -0.5f}, 0);
  source->clip = pair;
  source->volume = 1;
  source->loop = true;
  source->Play();
  // Five output frames from a clip of two: the order is 0, 1, 0, 1, 0, at the mixer's own rate and
  // so without interpolation.
  std::vector<float> looped(10, 0.f);
  source->MixInto(looped, 48000);
  EXPECT_EQ(looped, (std::vector<float>{1.f, -1.f, 0.5f, -0.5f, 1.f, -1.f, 0.5f, -0.5f, 1.f, -1.f}));
}

TEST_F(EngineAudioTest, APlayingSourceIsHeardInTheSoundLayersMix) {
  auto* source = engine::GameObject::Create("player")->AddComponent<engine::AudioSource>();
  engine::AudioClip* clip = engine::AudioClip::Create("dc", 48000, 1, engine::SoundMixer::kSampleRate);
  clip->SetData(std::vector<float>(48000, 0.25f), 0);
  source->clip = clip;
  engine::SoundMixer& mixer = engine::SoundMixer::Shared();
  std::vector<float> block(256, 0.f);
  mixer.Render(block);
  EXPECT_EQ(block, std::vector<float>(256, 0.f)) << "a source that does not play is not mixed";
  source->Play();
  EXPECT_FALSE(mixer.idle());
  mixer.Render(block);
  // A constant clip at the mixer's own rate needs no resampling, so every sample is 0.25 times the
  // master volume, left and right alike.
  for (float v : block) ASSERT_NEAR(v, 0.25f * mixer.masterVolume(), 1e-6);
  source->Stop();
  // Cleared so that the samples of the previous block cannot be taken for sound from the stopped
  // source.
  std::fill(block.begin(), block.end(), 0.f);
  mixer.Render(block);
  EXPECT_EQ(block, std::vector<float>(256, 0.f)) << "a stopped source leaves the mix";
  source->Play();
  // Destroyed while still playing and without a Stop, so the source has to leave the mix through
  // its destruction alone.
  engine::Object::DestroyImmediate(source->gameObject());
  mixer.Render(block);
  EXPECT_EQ(block, std::vector<float>(256, 0.f)) << "a destroyed source leaves the mix";
}

TEST(DeviceId, IsThirtyTwoHexDigitsAndStable) {
  const std::string& id = engine::SystemInfo::deviceUniqueIdentifier();
  ASSERT_EQ(id.size(), 32u);
  // Just lowercase digits pass: an uppercase letter or a dash would be found and fail the check.
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(id, engine::SystemInfo::deviceUniqueIdentifier());
}

}  // namespace
}  // namespace audio_test
