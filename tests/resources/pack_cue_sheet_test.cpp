// Cue sheets packed from folders of WAV files, read back through the loader.
#include <gtest/gtest.h>

#include "engine/audio/cue_sheet.h"
#include "engine/audio/wave_file.h"
#include "resources/pack/pack.h"
#include "resources_test.h"

namespace {

using Quill::ResourceManager;

// Each test writes its own sources here instead of copying a fixture, then reads the finished
// package back through the registry.
class PackedCueSheets : public quill::test::ResourcesTest {
 protected:
  // Encodes interleaved float samples as the bytes of a 16-bit WAV file. The tests compare decoded
  // samples for exact equality, so the values used must survive 16 bits without rounding;
  // fractions such as 0.5 and 0.125 do.
  static std::string Wav(std::vector<float> samples, int channels = 1, int rate = 48000) {
    engine::PcmData pcm{channels, rate, std::move(samples)};
    auto bytes = engine::EncodeWave16(pcm);
    return std::string(bytes.begin(), bytes.end());
  }
  // Rewrites the version file on each call, because the refusal test deletes the whole src tree
  // before every case.
  bool Pack(std::string& error) {
    dir.Write("src/version.txt", "1.0.0.0");
    return Quill::Pack::BuildPackage(dir.path() / "src", dir.path() / "out", {}, error).has_value();
  }
};

TEST_F(PackedCueSheets, AFolderOfWaveFilesIsOneCueSheetWithACuePerFile) {
  dir.Write("src/assets/ACB/UI/button_click.wav", Wav({0.5f, -0.5f}));
  // An upper-case extension counts as well. Four floats in two channels are two sample frames, and
  // the rate of 22050 must come back as it is.
  dir.Write("src/assets/ACB/UI/Tab.WAV", Wav({0.25f, 0.125f, 0, 0}, 2, 22050));
  dir.Write("src/assets/ACB/UI/cues.json", R"({"loop": ["Tab"]})");
  dir.Write("src/assets/ACB/BGM_Town/theme.wav", Wav({0.75f}));
  std::string error;
  ASSERT_TRUE(Pack(error)) << error;
  SRC::Source.folder = (dir.path() / "out/package").string();
  LoadManifest();
  auto* asset = ResourceManager::Load<ACBAsset>("ACB/UI.acb");
  ASSERT_NE(asset, nullptr);
  auto sheet = engine::CueSheet::Decode(asset->datas(), error);
  ASSERT_TRUE(sheet) << error;
  ASSERT_EQ(sheet->cues().size(), 2u);
  // Names sort by byte: 'T' (0x54) comes before 'b' (0x62), while an order that ignored case would
  // put button_click first.
  EXPECT_EQ(sheet->cues()[0].name, "Tab") << "in name order";
  EXPECT_TRUE(sheet->cues()[0].loop);
  EXPECT_EQ(sheet->cues()[0].pcm->sampleRate, 22050);
  EXPECT_EQ(sheet->cues()[0].pcm->samples, (std::vector<float>{0.25f, 0.125f, 0, 0}));
  EXPECT_FALSE(sheet->Find("button_click")->loop);
  EXPECT_EQ(sheet->Find("button_click")->pcm->samples, (std::vector<float>{0.5f, -0.5f}));
  // The record's num is the byte length of datas, not the number of cues.
  EXPECT_EQ(asset->num(), static_cast<std::int32_t>(asset->datas().size()));
  EXPECT_NE(ResourceManager::Load<ACBAsset>("ACB/BGM_Town.acb"), nullptr);
  EXPECT_EQ(ResourceManager::Load<engine::Asset>("ACB/UI/button_click.wav"), nullptr) << "the files are not packed alone";
}

TEST_F(PackedCueSheets, AFolderThatCannotBeACueSheetStopsThePackAndNamesTheFile) {
  struct Case {
    std::map<std::string, std::string> files;
    const char* reason;
  };
  // Each row has its own reason for refusal. In the last one the file ACB/UI.acb, once its
  // extension is cut, claims the same asset name as the folder ACB/UI.
  const std::vector<Case> cases = {
      {{{"ACB/UI/notes.txt", "x"}}, "notes.txt': a cue-sheet folder holds only WAV files and \"cues.json\""},
      {{{"ACB/UI/deep/a.wav", Wav({0})}}, "deep/a.wav': a cue-sheet folder holds only"},
      {{{"ACB/UI/a.wav", "RIFF"}}, "a.wav': not a usable WAV file: not a RIFF/WAVE file"},
      {{{"ACB/UI/a.wav", Wav({0})}, {"ACB/UI/cues.json", R"({"loop": ["b"]})"}}, "cues.json': the cue 'b' to loop has no WAV file"},
      {{{"ACB/UI/a.wav", Wav({0})}, {"ACB/UI/cues.json", R"({"loop": "a"})"}}, "cues.json': wants {\"loop\": [cue names]}"},
      {{{"ACB/UI/a.wav", Wav({0})}, {"ACB/UI.acb", "x"}}, "both make the asset 'Assets/ABResources/ACB/UI'"},
  };
  for (const Case& c : cases) {
    // Without a fresh tree, notes.txt from the first row would stay in the folder and could refuse
    // the later rows too.
    std::filesystem::remove_all(dir.path() / "src");
    for (const auto& [path, content] : c.files) dir.Write("src/assets/" + path, content);
    std::string error;
    EXPECT_FALSE(Pack(error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
