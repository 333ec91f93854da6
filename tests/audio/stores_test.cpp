/*
 * Checks the three stores behind voice messages: a clip cache, a text cache and a folder of audio
 * files. The two caches are filled past a capacity of two, so the oldest entry has to go, and both
 * keep the first value saved under a key. The folder store runs on a temporary directory that the
 * test prepares itself, and its failures are read back from a log capture next to the returned
 * value. Order matters in the cache tests, since the expectations build on what earlier calls left
 * held.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/wav/audio_clip_saver.h"
#include "audio/wav/local_audio_saver.h"
#include "audio/wav/voice_text_saver.h"
#include "engine/log/log.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace audio_test {
namespace {

class StoresTest : public quill::test::WorldTest {};

engine::AudioClip* NewClip(const std::string& name) { return engine::AudioClip::Create(name, 10, 1, 8000); }

TEST_F(StoresTest, TheClipCacheEvictsTheOldestAndNeverReplaces) {
  AudioClipSaver saver(2);
  engine::AudioClip* a = NewClip("a");
  engine::AudioClip* b = NewClip("b");
  engine::AudioClip* c = NewClip("c");
  saver.AddAudioClip("a", a);
  saver.AddAudioClip("b", b);
  EXPECT_EQ(saver.GetAudioClip("a"), a) << "reading does not refresh a";
  // Insertion order decides: with a and b held, adding c drops a, although a was the one read
  // last.
  saver.AddAudioClip("c", c);
  EXPECT_EQ(saver.GetAudioClip("a"), nullptr);
  EXPECT_EQ(saver.GetAudioClip("b"), b);
  EXPECT_EQ(saver.GetAudioClip("c"), c);
  saver.AddAudioClip("b", NewClip("b2"));
  EXPECT_EQ(saver.GetAudioClip("b"), b) << "a held name keeps its clip";
  EXPECT_EQ(saver.GetAudioClip(""), nullptr);

  // Copies share one state, so disposing the copy empties the original and closes it to later
  // additions such as d.
  AudioClipSaver copy = saver;
  copy.Disposed();
  EXPECT_EQ(saver.GetAudioClip("c"), nullptr) << "a copy is the same cache";
  saver.AddAudioClip("d", NewClip("d"));
  EXPECT_EQ(saver.GetAudioClip("d"), nullptr) << "a disposed cache takes nothing";
}

TEST_F(StoresTest, TheTextCacheEvictsTheOldestAndRefusesADuplicate) {
  VoiceTextSaver texts(2);
  texts.Save("a", "1");
  texts.Save("b", "2");
  texts.Save("c", "3");
  // A miss must overwrite the caller's string with an empty one, which the stale starting value
  // makes visible.
  std::string txt = "stale";
  EXPECT_FALSE(texts.TryGet("a", txt));
  EXPECT_EQ(txt, "");
  EXPECT_TRUE(texts.TryGet("b", txt));
  EXPECT_EQ(txt, "2");
  engine::LogCapture log;
  texts.Save("c", "other");
  EXPECT_EQ(log.CountExact(engine::LogLevel::Error, "VoiceTextSaver--------------------> 语音文字Key重复"), 1u);
  EXPECT_TRUE(texts.TryGet("c", txt));
  EXPECT_EQ(txt, "3");
  EXPECT_TRUE(texts.TryGet("b", txt)) << "a refused duplicate evicts nothing";
  texts.Disposed();
  EXPECT_FALSE(texts.TryGet("c", txt));
}

TEST_F(StoresTest, TheVoiceFolderKeepsFilesUnderTheirNamesAndRefusesOthers) {
  quill::test::TempDir dir;
  LocalAudioSaver store(dir.path().string());
  EXPECT_EQ(store.savePath(), dir.path().string() + "/audio/");
  {
    engine::LogCapture log;
    EXPECT_FALSE(store.ByteToFile("a_b_c_4_2", {1, 2, 3})) << "the folder is not made by the store";
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "LocalAudioSaver.ByteToFile"));
  }
  std::filesystem::create_directories(dir.path() / "audio");
  EXPECT_FALSE(store.IsExsitAudioFile("a_b_c_4_2"));
  ASSERT_TRUE(store.ByteToFile("a_b_c_4_2", {1, 2, 3}));
  // A second write under the same name replaces the whole file: three bytes become two, with no
  // tail of the first left.
  ASSERT_TRUE(store.ByteToFile("a_b_c_4_2", {4, 5}));
  EXPECT_TRUE(store.IsExsitAudioFile("a_b_c_4_2"));
  EXPECT_EQ(store.FileToBytes("a_b_c_4_2"), (Bytes{4, 5}));
  {
    engine::LogCapture log;
    EXPECT_EQ(store.FileToBytes("missing"), std::nullopt);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "missing"));
  }

  std::filesystem::create_directories(dir.path() / "audio" / "sub");
  for (const char* hostile : {"../escape", "/tmp/escape", "sub/inner", "..", "", "a\\b", "..\\x"}) {
    engine::LogCapture log;
    EXPECT_FALSE(store.ByteToFile(hostile, {9})) << hostile;
    EXPECT_EQ(store.FileToBytes(hostile), std::nullopt) << hostile;
    EXPECT_FALSE(store.IsExsitAudioFile(hostile)) << hostile;
    // Three calls are made for each name but two errors are expected, so one of them refuses
    // without logging.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "is not a file of the voice folder"), 2u) << hostile;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "escape"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "audio" / "sub" / "inner"));
}

}  // namespace
}  // namespace audio_test
