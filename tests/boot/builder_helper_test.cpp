/*
 * Checks the build settings that an application reads at its start: the appID text, the init scene
 * document and the scene name rule. The scene tests write files into a temporary package folder
 * and load scenes through the scene manager, which creates the settings objects. The appID is read
 * from a separate file and arrives some frames after the scene, so those tests advance frames
 * before the final check.
 */
#include <gtest/gtest.h>

#include "boot/boot.h"
#include "boot/max_fps.h"
#include "boot/package_scenes.h"
#include "core/settings/builder_helper.h"
#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace {

// Points the application at a temporary package and installs the package scenes, so that LoadScene
// can find documents a test writes there.
class BootTest : public quill::test::WorldTest {
 protected:
  quill::test::TempDir package;
  void SetUp() override {
    WorldTest::SetUp();
    engine::Application::SetFolders(package.str(), package.str() + "/p", package.str() + "/c", package.str());
    PackageScenes::Install();
  }
};

// Surrounding white space is dropped and a sign is accepted. Empty text and 0 both give the
// fallback of 1 without a message, whereas mixed text or a number beyond the int range, such as
// 99999999999, gives the fallback with one error and one warning.
TEST(AppID, TextRules) {
  struct Case {
    const char* text;
    int expected;
    bool error;
  };
  const Case cases[] = {
      {" 42 \n", 42, false}, {"\t7\r\n", 7, false}, {"+5", 5, false}, {"-3", -3, false},
      {"0", 1, false},       {"", 1, false},        {"  \n", 1, false},
      {"abc", 1, true},      {"42abc", 1, true},    {"4 2", 1, true}, {"99999999999", 1, true},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    EXPECT_EQ(BuilderHelper::ParseAppID(c.text, 1), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(log.CountExact(engine::LogLevel::Error, "Get AppID Error"), c.error ? 1u : 0u) << c.text;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "appID.txt: '"), c.error ? 1u : 0u) << c.text;
  }
  engine::LogCapture log;
  // A fallback other than 1 shows that the message quotes the trimmed text and the value actually
  // kept.
  BuilderHelper::ParseAppID(" abc\n", 3);
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "appID.txt: 'abc' is not a whole number; appID stays 3"));
}

TEST_F(BootTest, InitSceneDocumentSetsTheBuildSettingsAndAppIDComesFromThePackage) {
  package.Write("appID.txt", "  42 \n");
  package.Write("scenes/init.json", R"({"format":"quill-objects","version":1,"objects":[
    {"name":"BuilderHelper","components":[{"type":"BuilderHelper","fields":{
      "openDebug":true,"ABHeadInfo":"","EditorLoadBundle":true,"version":"2.0.0.1"}}]},
    {"name":"MaxFPS","components":[{"type":"MaxFPS","fields":{"maxFPS":30}}]}]})");
  ASSERT_TRUE(engine::SceneManager::LoadScene("init"));
  BuilderHelper* settings = BuilderHelper::Instance();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->openDebug);
  EXPECT_TRUE(settings->EditorLoadBundle);
  EXPECT_EQ(settings->version, "2.0.0.1");
  EXPECT_EQ(settings->appID, 1);  // the read completes in a later frame
  EXPECT_TRUE(TickUntil([&] { return settings->appID == 42; }, 60));
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  auto* maxFps = engine::GameObject::FindInScenes("MaxFPS");
  ASSERT_NE(maxFps, nullptr);
  // MaxFPS applies its limit of 30 and then switches itself off, so the rate above must already be
  // set.
  EXPECT_FALSE(maxFps->GetComponent<MaxFPS>()->enabled());
}

TEST_F(BootTest, MissingAppIDLeavesOneAndABrokenSceneFileFallsBackToTheBuiltInScene) {
  package.Write("scenes/init.json", "{ not json");
  engine::LogCapture log;
  ASSERT_TRUE(engine::SceneManager::LoadScene("init"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "is not valid JSON; using the built-in scene"));
  BuilderHelper* settings = BuilderHelper::Instance();
  ASSERT_NE(settings, nullptr);
  // Leaves time for the appID read to end. The absent file must keep the default of 1 and, unlike
  // unreadable text, log no appID error.
  Frames(10);
  EXPECT_EQ(settings->appID, 1);
  EXPECT_FALSE(log.Has(engine::LogLevel::Error, "Get AppID Error"));
}

TEST_F(BootTest, SceneNamesArePlainFileNames) {
  engine::LogCapture log;
  // A name with path parts is refused, so a scene name cannot lead out of the scenes folder.
  EXPECT_FALSE(engine::SceneManager::LoadScene("../secret"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "is not a plain name"));
}

}  // namespace
