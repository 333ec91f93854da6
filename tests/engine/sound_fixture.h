#pragma once
// A world with the sound layer empty and one voice pool (identifier 0, 8 voices, stereo, up to
// 48 kHz), cue sheets registered from cues made by the test, and the mixer's output read
// straight from it.
#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/cue_sheet.h"
#include "engine/audio/sound_library.h"
#include "engine/audio/sound_mixer.h"
#include "engine/audio/sound_source.h"
#include "engine/object/game_object.h"
#include "support/world.h"

namespace engine {

// Samples that 16-bit storage keeps exactly (multiples of 1/256), different in every frame of
// a short cue and in every channel.
inline float RampSample(std::size_t frame, std::size_t channel) {
  return static_cast<float>(static_cast<int>((frame * 7 + channel * 50) % 201) - 100) / 256.0f;
}

inline std::shared_ptr<PcmData> Ramp(std::size_t frames, int channels = 1, int rate = 48000) {
  auto pcm = std::make_shared<PcmData>();
  pcm->channels = channels;
  pcm->sampleRate = rate;
  for (std::size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) pcm->samples.push_back(RampSample(f, static_cast<std::size_t>(c)));
  return pcm;
}

class SoundTest : public quill::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    StandardVoicePoolConfig config;
    config.numVoices = 8;
    pool = SoundLibrary::CreateStandardVoicePool(config);
    ASSERT_NE(pool, nullptr);
  }

  static std::vector<std::uint8_t> Sheet(const std::vector<Cue>& cues) {
    std::string error;
    auto bytes = CueSheet::Encode(cues, error);
    EXPECT_TRUE(bytes) << error;
    return bytes.value_or(std::vector<std::uint8_t>{});
  }
  static void Register(const std::string& name, const std::vector<Cue>& cues) {
    ASSERT_TRUE(SoundLibrary::RegisterCueSheet(name, Sheet(cues)));
  }
  static SoundSource* Source(const std::string& sheet, const std::string& cue, std::uint32_t pool = 0) {
    auto* source = GameObject::Create("source")->AddComponent<SoundSource>();
    source->cueSheet = sheet;
    source->cueName = cue;
    source->SetVoicePoolId(pool);
    return source;
  }
  // The next `frames` stereo frames of the mixer.
  static std::vector<float> Render(std::size_t frames) {
    std::vector<float> out(frames * 2, 0.0f);
    SoundMixer::Shared().Render(out);
    return out;
  }

  VoicePool* pool = nullptr;
};

}  // namespace engine
