/*
 * Reads files from a temporary folder through STREAMINGASSETS and checks the bytes its callback
 * receives. Without settings, or with an empty ABHeadInfo, the named file is read as it is;
 * otherwise the name gets a prefix and the content is inflated. Settings must run before the read
 * it is meant to affect. With openDebug on, completion is also reported in FernDebug::words, which
 * the fixture clears around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <zlib.h>

#include "core/log/fern_debug.h"
#include "core/package/streaming_assets.h"
#include "core/settings/builder_helper.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/loop/player_loop.h"
#include "engine/web/url_text.h"
#include "engine/web/web_request.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using quill::test::TempDir;

constexpr const char* kDoneLine = "----------------------------- www 完成回调 ----------------------------";

std::string Compressed(const std::string& text) {
  // The bound is the worst case; compress2 puts the real length into size, and the resize below
  // cuts the unused tail so that no stray bytes follow the stream.
  uLongf size = compressBound(text.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
            text.size(), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class StreamingAssetsTest : public quill::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The words are static and would otherwise carry over from an earlier test.
    FernDebug::Clean();
  }
  void TearDown() override {
    FernDebug::Clean();
    WorldTest::TearDown();
  }

  static void Settings(const std::string& headInfo, bool openDebug = true) {
    auto* settings = engine::GameObject::Create("BuilderHelper")->AddComponent<BuilderHelper>();
    // The settings read "appID.txt" as they register; let that read end before the test's own.
    Frames(5);
    // Drops what the "appID.txt" read reported, so tests can compare the words as a whole list.
    FernDebug::Clean();
    settings->ABHeadInfo = headInfo;
    settings->openDebug = openDebug;
  }

  // Starts a read and ticks frames until its callback ran; the bytes it got.
  std::optional<Bytes> Get(const std::string& fullName) {
    // An optional keeps "the callback has not run" apart from "it ran with empty bytes", which is
    // how failed reads end.
    std::optional<Bytes> got;
    STREAMINGASSETS::Get(fullName, [&](Bytes bytes) { got = std::move(bytes); });
    EXPECT_FALSE(got) << "the callback must wait for a later frame";
    EXPECT_TRUE(TickUntil([&] { return got.has_value(); }, 300));
    return got;
  }

  TempDir package;
};

TEST_F(StreamingAssetsTest, WithoutSettingsReadsTheNamedFileAsIs) {
  package.Write("logo.png", std::string("\x89PNG\0raw", 8));
  std::optional<Bytes> got = Get(package.str() + "/logo.png");
  ASSERT_TRUE(got);
  // The length of 8 is given because the text holds a zero byte; a plain literal would stop after
  // "PNG".
  EXPECT_EQ(AsText(*got), std::string("\x89PNG\0raw", 8));
}

TEST_F(StreamingAssetsTest, EmptyHeadInfoReadsTheNameUnchangedAndReportsCompletion) {
  Settings("");
  package.Write("logo.png", "plain");
  package.Write("_logo.png", "wrong file");
  LogCapture log;
  std::optional<Bytes> got = Get(package.str() + "/logo.png");
  ASSERT_TRUE(got);
  // "plain" is no zlib stream, so getting it back shows that inflating was skipped. The file
  // "_logo.png" would be read if an empty prefix still added its underscore.
  EXPECT_EQ(AsText(*got), "plain");
  const std::string uri = engine::ToFileURI(package.str() + "/logo.png");
  EXPECT_EQ(FernDebug::words, (std::vector<std::string>{"Complete: " + uri, kDoneLine}));
}

TEST_F(StreamingAssetsTest, HeadInfoPrefixesTheFileNameAndInflates) {
  Settings("h1");
  std::string picture(300 * 1024, '\0');  // several inflate rounds
  // The pattern repeats only every 251 bytes, so it compresses well, yet a block of output lost or
  // shifted by a few bytes between rounds changes the comparison.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>((i * 7) % 251);
  package.Write("logo.png", "unprefixed");
  package.Write("h1_logo.png", Compressed(picture));
  std::optional<Bytes> got = Get(package.str() + "/logo.png");
  ASSERT_TRUE(got);
  EXPECT_EQ(AsText(*got), picture);
  EXPECT_EQ(FernDebug::words.front(),
            "Complete: " + engine::ToFileURI(package.str() + "/h1_logo.png"));
}

TEST_F(StreamingAssetsTest, PrefixGoesAfterTheLastSlashOrAtTheStart) {
  Settings("h1", false);
  package.Write("a/b/h1_version.txt", Compressed("1.0.0.5"));
  package.Write("h1_appID.txt", Compressed("7"));
  // The prefix belongs to the file name and not to the folders: "/a/b/version.txt" becomes
  // "/a/b/h1_version.txt".
  std::optional<Bytes> nested = Get(package.str() + "/a/b/version.txt");
  ASSERT_TRUE(nested);
  EXPECT_EQ(AsText(*nested), "1.0.0.5");

  // A bare name is looked up in the working directory, so that is switched to the package folder
  // for this read. It is restored before the ASSERT, which would return from the test and leave
  // later tests in the wrong folder.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(package.path());
  std::optional<Bytes> bare = Get("appID.txt");
  std::filesystem::current_path(previous);
  ASSERT_TRUE(bare);
  EXPECT_EQ(AsText(*bare), "7");
}

TEST_F(StreamingAssetsTest, MissingFileGivesEmptyBytesAndReportsTheError) {
  Settings("h1");
  LogCapture log;
  std::optional<Bytes> got = Get(package.str() + "/missing.txt");
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->empty());
  const std::string uri = engine::ToFileURI(package.str() + "/h1_missing.txt");
  // Must be an ASSERT, as the next lines index both words.
  ASSERT_EQ(FernDebug::words.size(), 2u);
  EXPECT_TRUE(FernDebug::words[0].ends_with(" -> " + uri)) << FernDebug::words[0];
  EXPECT_NE(FernDebug::words[0], " -> " + uri);  // the request's error text comes first
  EXPECT_EQ(FernDebug::words[1], kDoneLine);
  EXPECT_FALSE(log.Has(LogLevel::Error, "inflate"));  // nothing was there to inflate
}

TEST_F(StreamingAssetsTest, BytesThatDoNotInflateGiveAnEmptyBlockAndAnError) {
  Settings("h1", false);
  const std::string whole = Compressed(std::string(5000, 'v'));
  package.Write("h1_plain.txt", "not a zlib stream");
  package.Write("h1_cut.txt", whole.substr(0, whole.size() / 2));
  // "plain.txt" is wrong from its first byte, while "cut.txt" starts as a sound stream and ends
  // half-way. The second case shows that output inflated before the failure is not handed on.
  for (const char* name : {"plain.txt", "cut.txt"}) {
    // A new capture for each name keeps the expected count at one.
    LogCapture log;
    std::optional<Bytes> got = Get(package.str() + "/" + name);
    ASSERT_TRUE(got) << name;
    EXPECT_TRUE(got->empty()) << name;
    EXPECT_EQ(log.Count(LogLevel::Error, "STREAMINGASSETS inflate error: "), 1u) << name;
  }
}

TEST_F(StreamingAssetsTest, SeveralPendingReadsAllComplete) {
  package.Write("a.txt", "A");
  package.Write("b.txt", "B");
  std::vector<std::string> got;
  STREAMINGASSETS::Get(package.str() + "/a.txt", [&](Bytes bytes) { got.push_back(AsText(bytes)); });
  STREAMINGASSETS::Get(package.str() + "/b.txt", [&](Bytes bytes) { got.push_back(AsText(bytes)); });
  ASSERT_TRUE(TickUntil([&] { return got.size() == 2; }, 300));
  // The reads may finish in either order, so the results are sorted before the comparison.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"A", "B"}));
}

}  // namespace
