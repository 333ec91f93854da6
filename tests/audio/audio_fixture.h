#pragma once
// A package packed from WAV files the test writes (assets/ACB/<sheet>/<cue>.wav) and the
// manager's template, opened by the registry, and the manager placed with Online. Every cue is
// mono at 48 kHz, so its length in seconds is its frame count / 48000.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "audio/audio_manager.h"
#include "engine/audio/sound_mixer.h"
#include "engine/audio/wave_file.h"
#include "resources/pack/pack.h"
#include "resources/resources_test.h"

namespace audio_test {

inline const std::string kTemplate = "prefabs/AudioManager.prefab";

class AudioTest : public quill::test::ResourcesTest {
 protected:
  // Sheet -> cue -> frames.
  using Cues = std::map<std::string, std::map<std::string, int>>;

  void SetUp() override {
    ResourcesTest::SetUp();
    Pack({{"BGM_Town", {{"theme", 24000}, {"night", 24000}}},
          {"BGM_Battle", {{"theme", 24000}}},
          {"Vocal_Hero", {{"hello", 4800}, {"bye", 9600}}},
          {"Vocal_Guide", {{"hint", 4800}}},
          {"UI", {{"button_click", 2400}, {"Tab", 2400}}},
          {"SE_Fight", {{"hit", 48000}}}});
    AudioManager::Online(kTemplate);
    manager = AudioManager::Instance();
    ASSERT_NE(manager, nullptr);
  }

  void Pack(const Cues& cues, const std::map<std::string, std::string>& extra = {}) {
    for (const auto& [sheet, list] : cues) {
      for (const auto& [cue, frames] : list) {
        engine::PcmData pcm;
        pcm.samples.assign(static_cast<std::size_t>(frames), 0.25f);
        auto bytes = engine::EncodeWave16(pcm);
        dir.Write("src/assets/ACB/" + sheet + "/" + cue + ".wav", std::string(bytes.begin(), bytes.end()));
      }
    }
    dir.Write("src/version.txt", "1.0.0.0");
    dir.Write("src/assets/" + kTemplate,
              R"({"format":"quill-objects","version":1,"objects":[{"name":"AudioManager","components":[{"type":"AudioManager"}]}]})");
    for (const auto& [path, text] : extra) dir.Write("src/assets/" + path, text);
    std::string error;
    ASSERT_TRUE(Quill::Pack::BuildPackage(dir.path() / "src", dir.path() / "out", {}, error)) << error;
    SRC::Source.folder = (dir.path() / "out/package").string();
    LoadManifest();
  }

  engine::SoundSource* SourceOf(const std::string& name) {
    auto* found = manager->sources.Find(name);
    return found ? found->get() : nullptr;
  }
  // Frames of 1/60 s until `done`, at most `maxFrames`; the frames run.
  static int FramesUntil(const std::function<bool()>& done, int maxFrames = 600) {
    int frames = 0;
    while (!done() && frames < maxFrames) {
      engine::PlayerLoop::Tick(1.0 / 60);
      ++frames;
    }
    return frames;
  }

  AudioManager* manager = nullptr;
};

}  // namespace audio_test
