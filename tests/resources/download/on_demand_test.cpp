/*
 * Fetches single bundles, files and pictures on demand from a local HTTP server. A test prepares
 * what lies on disk and what the server answers, calls one SRC function, and uses Await where the
 * result has to come over the network. Local hits and refusals are checked right after the call,
 * because their callbacks run before it returns. The server's request count tells a local answer
 * from a fetched one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/io/fern_io_sync.h"
#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/ui/image.h"
#include "resources/fixer/src_fixer.h"
#include "resources/pack/zlib_deflate.h"
#include "resources/resources_test.h"
#include "support/http_server.h"
#include "support/pictures.h"

namespace {

using quill::test::HttpReply;

class OnDemand : public quill::test::ResourcesTest {
 protected:
  // The asset whose bundle (one per asset) is fetched.
  static inline const std::string kAsset = "UI/Shop/banner.png";
  // The name kAsset maps to: the prefix, then the path in lower case, without its extension and
  // with underscores for slashes. Both constants must change together.
  static inline const std::string kBundle = "assets_abresources_ui_shop_banner";

  void SetUp() override {
    ResourcesTest::SetUp();
    // Plain files are kept below "persistent", while fetched bundles are stored below "local", so
    // the tests look in two different places.
    engine::Application::SetFolders(dir.str() + "/package", dir.str() + "/persistent", dir.str() + "/cache", dir.str());
    SRC::Local.version = Version("1.0.0.7");
    SRCFixer::SetURL(server.url("/res"));
    WriteManifest({});
  }
  // The wait is bounded, so a callback that fails to come ends in a failed assertion instead of a
  // hang.
  static bool Await(const std::function<bool()>& done) { return AwaitReal(done, 10); }
  std::string Persistent(const std::string& file) const { return dir.str() + "/persistent/" + file; }
  // Builds a real bundle through a scratch file and returns its raw bytes, since the stored copy
  // has to match byte for byte and also open as a bundle.
  std::string BundleBytes() {
    engine::AssetBundleWriter writer;
    writer.Add("Assets/ABResources/UI/Shop/banner", "TextAsset", "banner");
    std::string file = dir.str() + "/made.ab";
    EXPECT_TRUE(writer.Write(file, ""));
    Bytes bytes;
    FernIOSync::Read(file, bytes);
    return std::string(bytes.begin(), bytes.end());
  }

  quill::test::HttpServer server;
};

TEST_F(OnDemand, ABundleThatOpensAlreadyIsNotRequested) {
  engine::LogCapture log;
  WriteBundle(kBundle, {{"Assets/ABResources/UI/Shop/banner", "in the package"}});
  int ok = 0;
  SRC::DownloadABIfNoExist(kAsset, [&] { ++ok; }, nullptr);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(server.requests().size(), 0u);
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "DownloadABIfNoExist BundleName -> " + kBundle));
}

TEST_F(OnDemand, AMissingBundleIsFetchedInflatedAndStoredInTheLocalRevision) {
  std::string bundle = BundleBytes();
  auto packed = Quill::Pack::DeflateZlib(bundle);
  ASSERT_TRUE(packed);
  // The server sends the deflated form, while the stored file is compared with the bytes from
  // before deflating.
  server.ServeBody("/res/resources/" + kBundle + ".ab", std::string(packed->begin(), packed->end()));
  int ok = 0, failed = 0;
  SRC::DownloadABIfNoExist(kAsset, [&] { ++ok; }, [&] { ++failed; });
  // Waiting for either callback lets a failed download show up as ok being 0 rather than as a
  // timeout.
  ASSERT_TRUE(Await([&] { return ok + failed > 0; }));
  EXPECT_EQ(ok, 1);
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].query, "version=1.0.0.7");
  Bytes stored;
  FernIOSync::Read(dir.str() + "/local/resources/" + kBundle + ".ab", stored);
  EXPECT_EQ(std::string(stored.begin(), stored.end()), bundle);
  engine::AssetBundle* opened = SRC::GetBundle(kBundle);
  ASSERT_NE(opened, nullptr) << "the stored bundle opens";
  opened->Unload(true);
}

TEST_F(OnDemand, AFailedOrMalformedBundleDownloadWritesNothing) {
  // First kind of failure: an error status. The second, further down, is a good status with a body
  // that cannot be inflated. Both must reach the failure callback and leave no file.
  server.Handle("GET", "/res/resources/" + kBundle + ".ab", [](const quill::test::HttpRequest&) { return HttpReply::Text(500, "down"); });
  int ok = 0, failed = 0;
  SRC::DownloadABIfNoExist(kAsset, [&] { ++ok; }, [&] { ++failed; });
  ASSERT_TRUE(Await([&] { return failed == 1; }));
  server.ServeBody("/res/resources/" + kBundle + ".ab", "not a zlib stream");
  engine::LogCapture log;
  SRC::DownloadABIfNoExist(kAsset, [&] { ++ok; }, [&] { ++failed; });
  ASSERT_TRUE(Await([&] { return failed == 2; }));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "does not inflate"));
  EXPECT_EQ(ok, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.str() + "/local/resources/" + kBundle + ".ab"));
}

TEST_F(OnDemand, AFilePresentIsHandedOverAtOnceWithoutARequest) {
  FernIOSync::Write(Persistent("chat/note.txt"), std::string_view("kept"));
  std::vector<std::string> got;
  // Folder and name are joined below the persistent folder, so "chat" and "note.txt" find the file
  // written above.
  SRC::GetLocalOrNet(server.url("/files"), "chat", "note.txt", [&](const Bytes& b) { got.emplace_back(b.begin(), b.end()); });
  EXPECT_EQ(got, std::vector<std::string>{"kept"});
  EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(OnDemand, AMissingFileIsDownloadedStoredAndHandedOver) {
  server.ServeBody("/files/note.txt", "fetched");
  std::vector<std::string> got;
  // The folder matters for the local copy alone: the request goes to "/files/note.txt", the result
  // is stored as "chat/note.txt".
  SRC::GetLocalOrNet(server.url("/files"), "chat", "note.txt", [&](const Bytes& b) { got.emplace_back(b.begin(), b.end()); });
  ASSERT_TRUE(Await([&] { return !got.empty(); }));
  EXPECT_EQ(got, std::vector<std::string>{"fetched"});
  EXPECT_EQ(FernIOSync::Read(Persistent("chat/note.txt")), "fetched");

  int calls = 0;
  SRC::GetLocalOrNet(server.url("/files"), "chat", "gone.txt", [&](const Bytes&) { ++calls; });
  // No callback tells of a failure, so the request's arrival at the server is the signal. The ten
  // frames after it let the answer be handled before the count is checked.
  ASSERT_TRUE(Await([&] { return server.requestCount("/files/gone.txt") == 1; }));
  Frames(10);
  EXPECT_EQ(calls, 0) << "a failed download ends silently";
  EXPECT_FALSE(std::filesystem::exists(Persistent("chat/gone.txt")));
}

TEST_F(OnDemand, HostileNamesAreRefusedWithoutARequest) {
  // Climbing and absolute paths, each tried as the folder and as the name. In
  // "images/../../escape.png" the first ".." undoes "images" and the second leaves the persistent
  // folder.
  const std::pair<std::string, std::string> cases[] = {
      {"images", "../../escape.png"}, {"../outside", "a.png"}, {"/tmp", "a.png"}, {"images", "/etc/passwd"}};
  for (const auto& [folder, name] : cases) {
    engine::LogCapture log;
    int calls = 0;
    SRC::GetLocalOrNet(server.url("/files"), folder, name, [&](const Bytes&) { ++calls; });
    EXPECT_EQ(calls, 0) << folder << " " << name;
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "leaves the persistent folder")) << folder << " " << name;
  }
  int failed = 0;
  engine::LogCapture log;
  // Backslashes separate folders here too. The refusal calls the failure callback before the
  // function returns.
  SRC::DownloadABIfNoExist("..\\..\\x", nullptr, [&] { ++failed; });
  EXPECT_EQ(failed, 1);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "leaves its folder"));
  // Covers the four file names above as well as the bundle name.
  EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(OnDemand, AnOnlinePictureIsShownAndAnEmptyOneChangesNothing) {
  // Width and height differ, so mixing them up would show in the sprite's rectangle.
  auto png = quill::test::SolidPng(8, 4, 255, 0, 0);
  server.ServeBody("/img/face.png", std::string(png.begin(), png.end()));
  server.ServeBody("/img/empty.png", "");
  auto* image = engine::GameObject::Create("face", true)->AddComponent<engine::Image>();
  int shown = 0;
  SRC::ShowOnlineImage(server.url("/img"), "face.png", image, [&] { ++shown; });
  ASSERT_TRUE(Await([&] { return shown == 1; }));
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_EQ(image->sprite()->rect(), (engine::Rect{0, 0, 8, 4}));
  EXPECT_TRUE(std::filesystem::exists(Persistent("images/face.png")));

  engine::Sprite* before = image->sprite();
  SRC::ShowOnlineImage(server.url("/img"), "empty.png", image, [&] { ++shown; });
  // The empty body is stored like any other, and the file's appearance is the sign that the
  // download ended. The frames below give an unwanted callback the chance to run.
  ASSERT_TRUE(Await([&] { return std::filesystem::exists(Persistent("images/empty.png")); }));
  Frames(5);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(image->sprite(), before);
}

}  // namespace
