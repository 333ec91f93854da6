/*
 * Plays movies from asset bundles and from downloaded files, and checks what VideoCaches keeps of
 * them. A bundled movie is a record with a byte count, num, and the bytes, datas. The cache holds
 * one loader reference for each cached movie and pins its bytes, so the tests compare the loader's
 * counts with the bytes in the player. Downloads go to the videos folder under the persistent
 * folder and are played from there.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/io/fern_io_sync.h"
#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "resources/resources_test.h"
#include "resources/video/video_caches.h"
#include "support/http_server.h"

namespace {

using Quill::ResourceManager;

engine::RecordAsset::Field Int(const char* name, std::int32_t v) { return {name, v}; }
engine::RecordAsset::Field Data(const char* name, const std::string& v) {
  return {name, std::vector<std::uint8_t>(v.begin(), v.end())};
}

class Videos : public quill::test::ResourcesTest {
 protected:
  static inline const std::string kIntro = "Assets/ABResources/Videos/intro";

  void SetUp() override {
    ResourcesTest::SetUp();
    engine::Application::SetFolders(dir.str() + "/package", dir.str() + "/persistent", dir.str() + "/cache", dir.str());
    VideoCaches::caches.clear();
    // num is smaller than datas: of the 17 bytes the first 5, "MOVIE", are the movie.
    WriteMovie("intro", {Int("num", 5), Data("datas", "MOVIE-and-padding")});
    // num claims 99 bytes while datas has 5, so this record cannot be pinned.
    WriteMovie("long", {Int("num", 99), Data("datas", "short")});
    WriteManifest({{Bundle("intro"), {}}, {Bundle("long"), {}}});
    mc = engine::GameObject::Create("movie")->AddComponent<engine::MovieController>();
  }
  void TearDown() override {
    // The loader's clean does not empty this static cache, so its entries would otherwise carry
    // over into the next test.
    VideoCaches::caches.clear();
    ResourcesTest::TearDown();
  }
  // Hides the fixture's lookup of the same name: here it turns a movie's name into its bundle's
  // name and returns no registry entry.
  static std::string Bundle(const std::string& movie) { return ResourceManager::GetBundleNameByAssetName("Videos/" + movie, false); }
  void WriteMovie(const std::string& movie, const std::vector<engine::RecordAsset::Field>& fields) {
    auto payload = engine::RecordAsset::Encode(fields);
    ASSERT_TRUE(payload);
    engine::AssetBundleWriter writer;
    // The asset name and the bundle name both come from "Videos/" plus the movie, which lets the
    // loader find the record from that path alone.
    writer.Add(ResourceManager::GetAssetName("Videos/" + movie), USMAsset::kTypeTag, *payload);
    WriteWith(writer, Bundle(movie));
  }
  std::string Playing() const {
    auto data = mc->player.data();
    return std::string(data.begin(), data.end());
  }
  bool IsPlaying() const { return mc->player.status() == engine::MoviePlayer::Status::Playing; }

  engine::MovieController* mc = nullptr;
};

TEST_F(Videos, PlayWithoutHandleLeavesTheCacheEmptyAndWithHandlePlaysFromTheCache) {
  VideoCaches::Play(mc, "intro", false);
  EXPECT_TRUE(VideoCaches::caches.empty());
  EXPECT_EQ(Playing(), "MOVIE") << "num bytes of datas";
  EXPECT_TRUE(IsPlaying());
  // The loader still lists the asset with a count of 0, so Asset gives an entry here and not null.
  EXPECT_EQ(Asset(kIntro)->_refCount, 0) << "the reference is given back at once";

  VideoCaches::Play(mc, "intro", true);
  ASSERT_EQ(VideoCaches::caches.count("intro"), 1u);
  // Compares the blocks themselves, since equal bytes could also come from a copy.
  EXPECT_EQ(mc->player.block(), VideoCaches::caches["intro"].handler) << "the cached, pinned block";
  EXPECT_EQ(Playing(), "MOVIE");
  EXPECT_EQ(Asset(kIntro)->_refCount, 1);
}

TEST_F(Videos, AddingTwiceHoldsOneReferenceAndClearingLetsItBeCachedAnew) {
  VideoCaches::AddToCache("intro");
  VideoCaches::AddToCache("intro");
  EXPECT_EQ(Asset(kIntro)->_refCount, 1);
  VideoCaches::ClearCache("intro");
  EXPECT_TRUE(VideoCaches::caches.empty());
  EXPECT_EQ(Asset(kIntro)->_refCount, 0);
  VideoCaches::ClearCache("intro");
  EXPECT_EQ(Asset(kIntro)->_refCount, 0) << "clearing an uncached name gives nothing back";
  VideoCaches::Play(mc, "intro", true);
  EXPECT_EQ(VideoCaches::caches.count("intro"), 1u);
  EXPECT_EQ(Asset(kIntro)->_refCount, 1);
}

TEST_F(Videos, APinnedMovieOutlivesTheLoaderAndTheRegistry) {
  VideoCaches::AddToCache("intro");
  // The bundle and its record are gone after this, so the play below can get its bytes from the
  // cache alone.
  ResourceManager::Clean();
  SRC::Clean();
  Frames(1);
  EXPECT_FALSE(VideoCaches::caches["intro"].asset) << "the record went with its bundle";
  VideoCaches::Play(mc, "intro", false);
  EXPECT_EQ(Playing(), "MOVIE") << "the cache is not emptied by the loader's clean and its bytes stay";
}

TEST_F(Videos, MissingOrMiscountedMoviesPlayNothing) {
  engine::LogCapture log;
  VideoCaches::AddToCache("none");
  VideoCaches::Play(mc, "none", true);
  VideoCaches::Play(mc, "", true);
  EXPECT_TRUE(VideoCaches::caches.empty());
  EXPECT_FALSE(IsPlaying());
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "assets_abresources_videos_none.ab"));

  VideoCaches::Play(mc, "long", true);
  EXPECT_TRUE(VideoCaches::caches.empty());
  EXPECT_FALSE(IsPlaying());
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "counts 99 bytes of 5"));
  // The asset itself was loaded before the count was found wrong, so its reference has to be
  // returned on this path too.
  EXPECT_EQ(Asset("Assets/ABResources/Videos/long")->_refCount, 0) << "a record that cannot be pinned is given back";
}

TEST_F(Videos, DownloadedMoviesAreFoundAndPlayedWhole) {
  std::string folder = dir.str() + "/persistent/videos";
  EXPECT_FALSE(VideoCaches::LocalExist("trailer.usm"));
  EXPECT_TRUE(std::filesystem::is_directory(folder)) << "the first look makes the folder";

  engine::LogCapture log;
  EXPECT_FALSE(VideoCaches::PlayNet(mc, "trailer.usm"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "VideoCaches.PlayNet: no downloaded movie"));
  EXPECT_FALSE(IsPlaying());

  FernIOSync::Write(folder + "/trailer.usm", std::string_view("whole trailer"));
  EXPECT_TRUE(VideoCaches::LocalExist("trailer.usm"));
  // A downloaded file has no byte count of its own, so all of its bytes are played.
  EXPECT_TRUE(VideoCaches::PlayNet(mc, "trailer.usm"));
  EXPECT_EQ(Playing(), "whole trailer");
  EXPECT_TRUE(IsPlaying());
}

TEST_F(Videos, DownLoadStoresTheBodyAsReceivedOrCallsOnFail) {
  quill::test::HttpServer server;
  server.ServeBody("/v/trailer.usm", "movie bytes");
  int seen = 0, ok = 0, failed = 0;
  VideoCaches::DownLoad(server.url("/v"), "trailer.usm", [&](engine::WebRequest&) { ++seen; }, [&] { ++ok; }, [&] { ++failed; });
  // The answer comes over a real connection, so this waits in real time. Waiting for either
  // callback lets a failure end the wait early.
  ASSERT_TRUE(AwaitReal([&] { return ok + failed > 0; }, 10));
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(FernIOSync::Read(dir.str() + "/persistent/videos/trailer.usm"), "movie bytes");

  // The callback for the request may be null. ok is still 1 from the first download, so a wrong
  // success would make it 2.
  VideoCaches::DownLoad(server.url("/v"), "gone.usm", nullptr, [&] { ++ok; }, [&] { ++failed; });
  ASSERT_TRUE(AwaitReal([&] { return failed > 0; }, 10));
  EXPECT_EQ(ok, 1);
  // A failed download must not leave a file behind, since LocalExist would then report the movie
  // as there.
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/persistent/videos/gone.usm"));
}

TEST_F(Videos, NamesThatLeaveTheVideosFolderAreRefused) {
  quill::test::HttpServer server;
  for (const char* name : {"../escape.usm", "/etc/passwd", "a/../../b", ""}) {
    engine::LogCapture log;
    int failed = 0;
    VideoCaches::DownLoad(server.url("/v"), name, nullptr, nullptr, [&] { ++failed; });
    // No frame has run since the call, so the refusal calls onFail before DownLoad returns.
    EXPECT_EQ(failed, 1) << name;
    EXPECT_FALSE(VideoCaches::LocalExist(name)) << name;
    EXPECT_FALSE(VideoCaches::PlayNet(mc, name)) << name;
    // The log is captured anew for each name, and DownLoad, LocalExist and PlayNet each add one
    // error.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "leaves its folder"), 3u) << name;
  }
  // The names are refused before a request is sent.
  EXPECT_EQ(server.requests().size(), 0u);
}

}  // namespace
