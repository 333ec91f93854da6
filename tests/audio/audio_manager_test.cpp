// The manager over cue sheets packed from WAV files: music, voices with completion actions,
// effects, volumes, pause and the stops.
#include <gtest/gtest.h>

#include "audio_fixture.h"
#include "engine/audio/sound_library.h"
#include "engine/log/log.h"
#include "engine/object/transform.h"
#include "engine/object/world.h"

namespace audio_test {
namespace {

using engine::SoundMixer;
using engine::SoundSource;
using Status = SoundSource::Status;

// Checks what Online leaves behind before anything is played. The music source already stands in
// the map under "BGM", which is why later tests count one source where nothing else has played.
TEST_F(AudioTest, OnlineSetsUpTheMusicSourceTheVoicePoolAndTheAnalyser) {
  EXPECT_EQ(manager->transform()->position(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(manager->gameObject()->scene(), engine::World::keepScene());
  SoundSource* music = manager->atomSourceMusic.get();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(SourceOf("BGM"), music);
  EXPECT_TRUE(music->loop);
  EXPECT_FALSE(music->use3dPositioning);
  EXPECT_EQ(music->voicePoolId(), 1u);
  ASSERT_TRUE(manager->timeStretch);
  const engine::StandardVoicePoolConfig& pool = manager->timeStretch->config();
  EXPECT_EQ(pool.numVoices, 32);
  EXPECT_EQ(pool.maxChannels, 3);
  EXPECT_EQ(pool.maxSamplingRate, 96000);
  EXPECT_TRUE(pool.streamingFlag);
  // The pool's identifier, the manager's audioId and the music source's voicePoolId must be the
  // same number, 1 here, for the source to draw on this pool.
  EXPECT_EQ(pool.identifier, manager->audioId);
  EXPECT_NE(manager->timeStretch->timeStretch(), nullptr);
  EXPECT_EQ(engine::SoundLibrary::FindVoicePool(1), manager->timeStretch.get());
  EXPECT_TRUE(SoundMixer::Shared().analyzerOn());
  EXPECT_FALSE(manager->playbackBGM);
}

TEST_F(AudioTest, TheSameMusicTwiceKeepsPlayingWithoutRestarting) {
  ASSERT_TRUE(manager->Play("BGM_Town", "theme"));
  std::uint32_t first = *manager->playbackBGM;
  // Ten frames are 0.17 s, well inside the 0.5 s cue, so the second Play meets music that is still
  // in its first round.
  Frames(10);
  ASSERT_TRUE(manager->Play("BGM_Town", "theme"));
  EXPECT_EQ(*manager->playbackBGM, first);
  EXPECT_EQ(SoundMixer::Shared().StateOf(first), engine::PlaybackState::Playing);
  EXPECT_EQ(manager->atomSourceMusic->playingCount(), 1u);
}

// Both sheets hold a cue named "theme", so a comparison by cue name alone would take the second
// request for the music already playing and keep the old one.
TEST_F(AudioTest, MusicOfAnotherSheetOrCueReplacesTheOneBefore) {
  ASSERT_TRUE(manager->Play("BGM_Town", "theme"));
  std::uint32_t town = *manager->playbackBGM;
  Frames(3);
  ASSERT_TRUE(manager->Play("BGM_Battle", "theme"));
  std::uint32_t battle = *manager->playbackBGM;
  EXPECT_NE(battle, town);
  // A stopped playback has no state at all in the mixer, so the lookup by its old id comes back
  // empty.
  EXPECT_FALSE(SoundMixer::Shared().StateOf(town)) << "the first music is stopped";
  EXPECT_EQ(manager->atomSourceMusic->cueSheet, "BGM_Battle");
  EXPECT_EQ(manager->atomSourceMusic->playingCount(), 1u);
  ASSERT_TRUE(manager->Play("BGM_Battle", "theme"));
  EXPECT_EQ(*manager->playbackBGM, battle);
  // The music loops until replaced: 0.5 s of sound is still playing after 2 s.
  Frames(120);
  EXPECT_EQ(manager->atomSourceMusic->status(), Status::Playing);
  EXPECT_EQ(manager->sources.size(), 1u) << "music has one source, under \"BGM\"";
}

TEST_F(AudioTest, AVoicesActionRunsOnceInTheFirstFrameItsSourceReportsPlayEnd) {
  int runs = 0;
  int ranAtFrame = -1;
  // Declared outside the loop because the action captures it by reference and notes the tick in
  // which it ran.
  int frame = 0;
  ASSERT_TRUE(manager->Play("Vocal_Hero", "hello", [&] {
    ++runs;
    ranAtFrame = frame;
  }));
  SoundSource* voice = SourceOf("Vocal_Hero");
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(manager->atomSourceVoices.Find("Vocal_Hero")->get(), voice);
  int firstEnd = -1;
  // The loop runs on to 30 ticks, far past the end of the voice, so that a second run of the
  // action would be counted.
  for (frame = 1; frame <= 30; ++frame) {
    engine::PlayerLoop::Tick(1.0 / 60);
    if (firstEnd < 0 && voice->status() == Status::PlayEnd) firstEnd = frame;
  }
  // 4800 frames at 48 kHz last 0.1 s, which is 6 ticks of 1/60 s.
  EXPECT_EQ(firstEnd, 6) << "0.1 s of voice";
  EXPECT_EQ(ranAtFrame, firstEnd);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(manager->overActions.Find("Vocal_Hero")) << "the entry stays, without its action";
  EXPECT_FALSE(*manager->overActions.Find("Vocal_Hero"));
}

// A sheet has one source and one action slot. "bye" lasts 0.2 s, so it is still sounding when
// "hello" starts two frames in: both playbacks share the source, but just the later action is left
// to run.
TEST_F(AudioTest, TheSecondActionOnAVoiceSheetReplacesTheFirst) {
  std::vector<std::string> ran;
  manager->Play("Vocal_Hero", "bye", [&] { ran.push_back("first"); });
  Frames(2);
  manager->Play("Vocal_Hero", "hello", [&] { ran.push_back("second"); });
  EXPECT_EQ(SourceOf("Vocal_Hero")->playingCount(), 2u) << "the earlier line goes on";
  FramesUntil([&] { return SourceOf("Vocal_Hero")->status() == Status::PlayEnd; });
  Frames(3);
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

TEST_F(AudioTest, StopVoiceImmidietlyStopsEveryVoiceAndRunsItsActionAtOnce) {
  std::vector<std::string> ran;
  manager->Play("Vocal_Hero", "bye", [&] { ran.push_back("hero"); });
  manager->Play("Vocal_Guide", "hint", [&] { ran.push_back("guide"); });
  manager->Play("UI", "Tab");
  // One frame is shorter than either voice (0.2 s and 0.1 s), so both are still sounding and
  // neither action has run by itself.
  Frames(1);
  manager->StopVoiceImmidietly();
  EXPECT_EQ(ran, (std::vector<std::string>{"hero", "guide"})) << "in the order the sheets were first played";
  EXPECT_EQ(SourceOf("Vocal_Hero")->status(), Status::Stop);
  EXPECT_EQ(SourceOf("Vocal_Guide")->status(), Status::Stop);
  EXPECT_EQ(SourceOf("UI")->status(), Status::Playing) << "effects are not voices";
  // Half a second is longer than both voices would have lasted, so an action left in place would
  // have had its chance to run again.
  Frames(30);
  EXPECT_EQ(ran.size(), 2u);
}

// The manager stores an action for any sheet but runs it for voices. "Tab" is 2400 frames, 0.05 s,
// so the effect has ended well before the check that nothing ran.
TEST_F(AudioTest, AnEffectsActionIsHeldButNeverRunAndClearDropsIt) {
  int runs = 0;
  ASSERT_TRUE(manager->Play("UI", "Tab", [&] { ++runs; }));
  EXPECT_EQ(SourceOf("UI")->status(), Status::Playing);
  EXPECT_EQ(manager->atomSourceSEs.Find("UI")->get(), SourceOf("UI"));
  FramesUntil([&] { return SourceOf("UI")->status() == Status::PlayEnd; });
  Frames(5);
  EXPECT_EQ(runs, 0);
  // Two checks in one: the entry exists, and the action it holds is not empty.
  ASSERT_TRUE(manager->overActions.Find("UI") && *manager->overActions.Find("UI"));
  manager->Play("Vocal_Hero", "hello", [&] { ++runs; });
  manager->Clear();
  // Clear empties the action but leaves the entry, so the lookup can still be dereferenced here.
  EXPECT_FALSE(*manager->overActions.Find("UI"));
  FramesUntil([&] { return SourceOf("Vocal_Hero")->status() == Status::PlayEnd; });
  Frames(2);
  EXPECT_EQ(runs, 0) << "Clear dropped the voice's action too";
}

// A sheet's source is made at its first Play, so the manager has to remember each volume until
// then. A change made afterwards reaches the existing sources of its own group and leaves the
// others alone.
TEST_F(AudioTest, VolumesSetBeforeASourceExistsAreTheOnesItStartsWith) {
  manager->SetSFXVolume(0.5f);
  manager->SetVoiceVolume(0.25f);
  manager->SetBGMVolume(0.75f);
  manager->Play("UI", "button_click");
  manager->Play("Vocal_Hero", "hello");
  EXPECT_EQ(SourceOf("UI")->volume(), 0.5f);
  EXPECT_EQ(SourceOf("Vocal_Hero")->volume(), 0.25f);
  EXPECT_EQ(manager->atomSourceMusic->volume(), 0.75f);
  manager->SetSFXVolume(0.1f);
  EXPECT_EQ(SourceOf("UI")->volume(), 0.1f);
  EXPECT_EQ(SourceOf("Vocal_Hero")->volume(), 0.25f);
  // What the bus hears: the 0.25 samples of the music at the music volume.
  manager->Stop("UI");
  manager->Stop("Vocal_Hero");
  manager->Play("BGM_Town", "theme");
  Frames(2);
  // With the effect and the voice stopped the music is alone on the bus, so the peak is 0.25 *
  // 0.75 = 0.1875.
  EXPECT_FLOAT_EQ(SoundMixer::Shared().busLevels().peak[0], 0.25f * 0.75f);
}

TEST_F(AudioTest, PausingTheMusicSilencesItAndResumingGoesOn) {
  manager->Play("BGM_Town", "theme");
  Frames(2);
  EXPECT_GT(SoundMixer::Shared().busLevels().peak[0], 0.0f);
  manager->Pause("BGM", true);
  Frames(2);
  EXPECT_EQ(SoundMixer::Shared().busLevels().peak[0], 0.0f);
  EXPECT_TRUE(manager->atomSourceMusic->paused());
  manager->Pause("BGM", false);
  Frames(2);
  EXPECT_GT(SoundMixer::Shared().busLevels().peak[0], 0.0f);
  // Names without a source are ignored by both calls, and the music plays on.
  manager->Pause("Nothing", true);
  manager->Stop("Nothing");
  EXPECT_EQ(manager->atomSourceMusic->status(), Status::Playing);
}

TEST_F(AudioTest, StopAllKeepsTheMusicAndTheUISoundsAndStopsTheRest) {
  manager->Play("BGM_Town", "theme");
  manager->Play("UI", "button_click");
  manager->Play("SE_Fight", "hit");
  int runs = 0;
  manager->Play("Vocal_Hero", "bye", [&] { ++runs; });
  // No frame passes between the plays and this call, so even the 0.05 s click cannot have ended by
  // itself and every status below is the work of StopAll.
  manager->StopAll();
  EXPECT_EQ(manager->atomSourceMusic->status(), Status::Playing);
  EXPECT_EQ(SourceOf("UI")->status(), Status::Playing);
  EXPECT_EQ(SourceOf("SE_Fight")->status(), Status::Stop);
  EXPECT_EQ(SourceOf("Vocal_Hero")->status(), Status::Stop);
  // 30 frames are 0.5 s, longer than the 0.2 s "bye", so an action waiting for the natural end
  // would have run by now.
  Frames(30);
  EXPECT_EQ(runs, 0) << "a stopped voice never reaches PlayEnd";
  // StopAll spares the music, but a Stop that names it does not.
  manager->Stop("BGM");
  EXPECT_EQ(manager->atomSourceMusic->status(), Status::Stop);
}

TEST_F(AudioTest, ACueSheetThatCannotBeLoadedPlaysNothingAndSaysWhy) {
  engine::LogCapture log;
  EXPECT_FALSE(manager->Play("Vocal_None", "hello", [] {}));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "SoundMiddleware: cannot load 'ACB/Vocal_None.acb'"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "AudioManager: cannot play 'hello' of 'Vocal_None'"));
  // The one source is the music's: a failed sheet leaves neither a source nor an action entry
  // behind.
  EXPECT_EQ(manager->sources.size(), 1u);
  EXPECT_FALSE(manager->overActions.Find("Vocal_None"));
  EXPECT_FALSE(manager->Play("BGM_None", "theme"));
  EXPECT_FALSE(manager->playbackBGM);
  EXPECT_EQ(SoundMixer::Shared().playbackCount(), 0u);
}

TEST_F(AudioTest, AMalformedCueSheetFailsToRegisterAndTheAssetIsGivenBack) {
  // Packs again with no new cues but one extra file, then reloads the manifest. The file is found
  // and loaded, so the failure comes from registering its contents and not from a missing asset.
  Pack({}, {{"ACB/Broken.acb", "QCUE but not really"}});
  engine::LogCapture log;
  EXPECT_FALSE(manager->Play("Broken", "x"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "SoundLibrary: the cue sheet 'Broken' is not registered"));
  EXPECT_FALSE(engine::SoundLibrary::IsCueSheetRegistered("Broken"));
  auto* held = Asset("Assets/ABResources/ACB/Broken");
  ASSERT_NE(held, nullptr);
  // The asset is still known to the registry, but the reference taken for the failed registration
  // has been released.
  EXPECT_EQ(held->_refCount, 0);
}

TEST_F(AudioTest, ClearParentPutsTheManagerBackAtTheTopToSurviveSceneLoads) {
  engine::GameObject* holder = engine::GameObject::Create("holder");
  manager->gameObject()->SetParent(holder);
  manager->ClearParent();
  // Being parentless is not enough to outlive a scene load: the object must also be back in the
  // keep scene, where Online first put it.
  EXPECT_EQ(manager->gameObject()->parent(), nullptr);
  EXPECT_EQ(manager->gameObject()->scene(), engine::World::keepScene());
  manager->ChangeSpeed(2.0f);
  EXPECT_EQ(manager->timeStretch->timeStretch()->ratio(), 1.0f) << "the speed is left as it is";
}

}  // namespace
}  // namespace audio_test
