/*
 * Checks loading through the resource manager from Lua, both at once and by callback. The fixture
 * writes a bundle with one text asset into the source folder and creates the manager, whose step
 * in each frame delivers pending loads. Callback tests therefore tick frames until a global
 * changes, with a limit of 60.
 */
#include <gtest/gtest.h>

#include "core/settings/builder_helper.h"
#include "engine/bundle/asset_bundle_writer.h"
#include "resources/loader/resource_manager.h"
#include "script_fixture.h"

namespace script_test {
namespace {

class ResourceManagerLua : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    engine::AssetBundleWriter text;
    ASSERT_TRUE(text.Add("Assets/ABResources/text/a", "TextAsset", "alpha"));
    ASSERT_TRUE(text.Write(SRC::BundlePath(SRC::Source, "assets_abresources_text_a")));
    Quill::ResourceManager::Ins();  // its per-frame step delivers
  }
  void TearDown() override {
    // The manager goes first, while the Lua environment that its callbacks belong to is still
    // open; the base class closes it.
    Quill::ResourceManager::Clean();
    ScriptTest::TearDown();
  }
};

TEST_F(ResourceManagerLua, GenericLoadsTakeTheClassLastAndCallbacksCanBeWithdrawn) {
  Run(R"(
    local t = Quill.ResourceManager.Load('text/a.txt', engine.TextAsset)
    direct = t.text
    wrong = Quill.ResourceManager.Load('text/a.txt', engine.Sprite)
  )");
  // The short path 'text/a.txt' leads to the asset 'Assets/ABResources/text/a': the resource
  // folder is put in front and the extension dropped.
  EXPECT_EQ(Global("direct"), "alpha");
  // Asking for a class the asset does not have gives nil and raises no error.
  EXPECT_EQ(Global("wrong"), "nil");

  // With the build setting on, loads are asynchronous and a callback may be withdrawn.
  engine::GameObject::Create("BuilderHelper")->AddComponent<BuilderHelper>()->EditorLoadBundle = true;
  // The class may be given as the class itself or as its name in a string. Withdrawing a callback
  // takes the full asset name and the same function value that was passed to the load.
  Run(R"(
    got = {}
    local function keep(name, asset) got[#got + 1] = 'keep:' .. asset.text end
    local function drop(name, asset) got[#got + 1] = 'drop' end
    Quill.ResourceManager.LoadAsync('text/a.txt', false, keep, engine.TextAsset)
    Quill.ResourceManager.LoadAsync('text/a.txt', false, drop, 'engine.TextAsset')
    Quill.ResourceManager.RemoveCallBack('Assets/ABResources/text/a', drop)
  )");
  ASSERT_TRUE(TickUntil([&] { return Global("#got") != "0"; }, 60));
  // The extra frames give a withdrawn callback time to show up, if it were still going to be
  // called.
  Frames(3);
  EXPECT_EQ(Global("table.concat(got, ' ')"), "keep:alpha");
}

TEST_F(ResourceManagerLua, LoadsByAssetNameAndAssetsMadeElsewhere) {
  // An asset added under a name of its own comes back as the same object, even when no class is
  // given. The last line runs one manager step by hand from the script.
  Run(R"(
    local rm = Quill.ResourceManager
    local t = rm.LoadSync('Assets/ABResources/text/a', false, engine.TextAsset)
    synced = t.text
    rm.AddAsset('Assets/ABResources/made/a', t)
    same = rm.LoadSync('Assets/ABResources/made/a', false) == t
    rm.LoadAsyncEx('Assets/ABResources/text/a', false, function(name, asset) later = name .. '=' .. asset.text end, engine.TextAsset)
    rm.Ins:Update()
  )");
  EXPECT_EQ(Global("synced"), "alpha");
  EXPECT_EQ(Global("same"), "true");
  // `later` is unset until the callback runs, and an unset global reads as the text "nil".
  ASSERT_TRUE(TickUntil([&] { return Global("later") != "nil"; }, 60));
  EXPECT_EQ(Global("later"), "Assets/ABResources/text/a=alpha");
}

}  // namespace
}  // namespace script_test
