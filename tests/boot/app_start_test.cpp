/*
 * Runs the application start against packages written to temporary folders, from the splash scene
 * to the Lua module APP. Each test describes a package in the app field, writes it out, starts the
 * environment and then inspects the static SRC state, the log or Lua globals. Changes to app have
 * no effect until Write is called again. The start is asynchronous, so the tests advance frames
 * until an end callback or a Lua value appears. Several tests damage the package on purpose and
 * expect the start to finish with errors logged.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/app_package.h"
#include "boot/app_env.h"
#include "boot/boot.h"
#include "core/path/fern_path.h"
#include "core/settings/builder_helper.h"
#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"
#include "script/lua_dock.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace boot_test {
namespace {

namespace fs = std::filesystem;

// Gives each test its own package, persistent and data folders and a clean SRC. Source, Local and
// the bundle map are static, so values left by an earlier test would otherwise leak into the
// versions and folders checked here. The default APP module records the Lua folder in the global
// booted, which proves that it was really loaded.
class AppStart : public quill::test::WorldTest {
 protected:
  quill::test::TempDir package, persistent, data;
  quill::test::AppPackage app;

  void SetUp() override {
    WorldTest::SetUp();
    engine::Application::SetFolders(package.str(), persistent.str(), persistent.str() + "/cache", data.str());
    SRC::Source = {};
    SRC::Local = {};
    SRC::SetABMap({});
    app.modules["APP"] = "booted = LuaDock.Ins.Folder";
  }
  void TearDown() override {
    LuaDock::Ins().Shutdown();
    Quill::ResourceManager::Clean();
    SRC::Clean();
    WorldTest::TearDown();
  }

  // Evaluates a Lua expression and returns its text. A missing environment and a failed evaluation
  // get texts of their own, so a polling caller can tell them from nil. The text is copied before
  // the pop, since the pointer from Lua is not guaranteed once the value leaves the stack, and the
  // pop keeps the stack level over repeated calls.
  std::string Global(const std::string& name) {
    engine::ScriptHost* lua = LuaDock::Ins().Lua();
    if (!lua) return "<no environment>";
    auto r = lua->DoString("return tostring(" + name + ")");
    if (!r.ok || r.values.empty()) return "<error>";
    r.values[0].Push(lua->state());
    std::string text = lua_tostring(lua->state(), -1);
    lua_pop(lua->state(), 1);
    return text;
  }
  // The start as the "init" scene runs it, until `endAction` or at most 120 frames.
  bool InitEnv() {
    bool ended = false;
    SRC::InitEnv([&] { ended = true; });
    return TickUntil([&] { return ended; }, 120);
  }
  // Stands in for the settings object of the init scene. Tests call it before InitEnv, so that the
  // bundle prefix is in place when the start runs.
  void Settings(const std::string& headInfo) {
    engine::GameObject::Create("BuilderHelper")->AddComponent<BuilderHelper>()->ABHeadInfo = headInfo;
  }
};

TEST_F(AppStart, FromTheSplashToRequireAppWithTheRightFolders) {
  app.Write(package.path());
  ASSERT_TRUE(Boot::Start());
  // The wait passes through two states: first there is no Lua environment, then there is one in
  // which booted is still nil. Both have to be excluded before the value means anything.
  ASSERT_TRUE(TickUntil([&] { return Global("booted") != "nil" && Global("booted") != "<no environment>"; }, 600, 0.05));
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "init");
  EXPECT_EQ(Global("booted"), data.str() + "/EmmyLua/src");
  EXPECT_EQ(SRC::Source.folder, package.str());
  EXPECT_EQ(SRC::Local.folder, persistent.str() + "/src");
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
  EXPECT_TRUE(SRC::mainManifest);
}

TEST_F(AppStart, AStaleLocalRevisionIsWipedAndAnEqualOrNewerOneIsKept) {
  struct Case {
    const char* package;
    const char* local;  // "" = no local version file
    bool wiped;
    const char* localVersion;
  };
  const Case cases[] = {
      {"1.0.0.5", "1.0.0.3", true, "1.0.0.3"},
      {"1.0.0.5", "1.0.0.5", false, "1.0.0.5"},
      {"1.0.0.5", "1.0.0.9", false, "1.0.0.9"},
      {"1.0.0.5", "", false, "1.0.0.5"},
  };
  for (const Case& c : cases) {
    // Each round starts from a closed SRC and an empty local folder; otherwise a version file from
    // the round before would decide the last case, which writes none.
    SRC::Clean();
    app.version = c.package;
    app.Write(package.path());
    fs::remove_all(FernPath::Src());
    persistent.Write("src/resources/kept.ab", "revision data");
    if (*c.local) persistent.Write("src/version.txt", c.local);
    ASSERT_TRUE(InitEnv()) << c.local;
    EXPECT_EQ(fs::exists(persistent.path() / "src/resources/kept.ab"), !c.wiped) << c.local;
    EXPECT_EQ(SRC::Source.version.ToString(), c.package);
    EXPECT_EQ(SRC::Local.version.ToString(), c.localVersion) << c.local;
  }
}

TEST_F(AppStart, HeldBundlesStayOpenAfterEveryOtherReferenceIsGone) {
  app.bundles = {{"fonts", {}}, {"ui", {"fonts"}}};
  app.holdab = R"({"names":["ui"]})";
  app.Write(package.path());
  ASSERT_TRUE(InitEnv());
  ASSERT_NE(SRC::LoadSync("ui"), nullptr);
  // Gives back the reference taken by LoadSync. What keeps ui open afterwards is the hold from
  // holdab.json, and fonts stays because ui depends on it.
  SRC::Unload("ui");
  Frames(3);
  EXPECT_TRUE(SRC::_loadedABList.Contains("ui"));
  EXPECT_TRUE(SRC::_loadedABList.Contains("fonts"));  // held with its dependency
  EXPECT_FALSE(SRC::_loadedABList.Contains("resources"));
}

TEST_F(AppStart, ThePrefixedPackageReadsItsNameMapAndHeadPrefixedBundles) {
  app.headInfo = "QH";
  app.version = "2.0.0.1";
  app.bundles = {{"ui", {}}};
  app.holdab = R"({"names":["ui"]})";
  app.Write(package.path());
  Settings("QH");
  ASSERT_TRUE(InitEnv());
  EXPECT_EQ(SRC::Source.version.ToString(), "2.0.0.1");
  // The index equals the length of the prefix QH, the part of a bundle name to skip.
  EXPECT_EQ(SRC::abStartIndex, 2u);
  EXPECT_TRUE(SRC::mainManifest);
  EXPECT_TRUE(SRC::_loadedABList.Contains("ui"));
}

TEST_F(AppStart, MalformedNameMapAndHeldListAreLoggedAndTheStartGoesOn) {
  app.headInfo = "QH";
  app.abcast = "{ not json";
  app.holdab = R"({"names": 3})";
  app.Write(package.path());
  Settings("QH");
  engine::LogCapture log;
  ASSERT_TRUE(InitEnv());
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "SRC.InitEnv: abcast.json"));
  // The index stays 0 because the name map could not be parsed, even though the settings name a
  // prefix.
  EXPECT_EQ(SRC::abStartIndex, 0u);
  // Without the map the prefixed bundle files are not found: no manifest, no held bundles.
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "the bundle \"resources\" cannot be opened"));
}

TEST_F(AppStart, AMalformedHeldListAndAMissingResourcesBundleStillEndTheStart) {
  app.holdab = R"({"names": 3})";
  app.Write(package.path());
  engine::LogCapture log;
  ASSERT_TRUE(InitEnv());
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "SRC.InitEnv: JsonData/holdab.json"));
  fs::remove(package.path() / "resources/resources.ab");
  log.Clear();
  // This second start runs in the same process after the bundle file is gone. It must still call
  // its end action, and it must finish without a manifest.
  ASSERT_TRUE(InitEnv());
  EXPECT_FALSE(SRC::mainManifest);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "the bundle \"resources\" cannot be opened"));
}

TEST_F(AppStart, ReBootAppReopensTheCodeBundleWithAndWithoutAnEndAction) {
  app.modules["APP"] = "return 'one'";
  app.Write(package.path());
  ASSERT_TRUE(InitEnv());
  LuaDock::Ins().Locate(APPEnv::ScriptFolder());
  ASSERT_TRUE(LuaDock::Ins().Lua()->DoString("first = require 'APP'").ok);

  app.modules["APP"] = "return 'two'";
  app.Write(package.path());
  // With no end action there is nothing to wait on, so a fixed number of frames gives the
  // reopening time to finish.
  APPEnv::ReBootAPP(nullptr);
  Frames(10);
  // Lua caches modules in package.loaded, so the entry is cleared; otherwise require would return
  // the old 'one' without reading the reopened bundle.
  ASSERT_TRUE(LuaDock::Ins().Lua()->DoString("package.loaded.APP = nil; second = require 'APP'").ok);
  EXPECT_EQ(Global("second"), "two");

  app.modules["APP"] = "return 'three'";
  app.Write(package.path());
  bool ended = false;
  APPEnv::ReBootAPP([&] { ended = true; });
  ASSERT_TRUE(TickUntil([&] { return ended; }, 60));
  ASSERT_TRUE(LuaDock::Ins().Lua()->DoString("package.loaded.APP = nil; third = require 'APP'").ok);
  EXPECT_EQ(Global("third"), "three");
  // The global first survives both reboots, so the Lua environment is kept and only its code
  // source is reopened.
  EXPECT_EQ(Global("first"), "one");
}

// The missing debugger module is logged as an error and the Lua folder is set all the same.
// Source.folder keeps the empty value from SetUp.
TEST_F(AppStart, BootEditorGoesOnWithoutTheRemoteDebugger) {
  engine::LogCapture log;
  APPEnv::BootEditor();
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "module 'emmy_core' not found"));
  EXPECT_EQ(LuaDock::Ins().Folder(), APPEnv::ScriptFolder());
  EXPECT_EQ(SRC::Source.folder, "");  // no resource environment
}

}  // namespace
}  // namespace boot_test
