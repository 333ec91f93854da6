#pragma once
// Script tests: a package folder with a "code" bundle made from Lua texts, the registry pointed
// at it, and a fresh Lua environment for every test.
#include <map>
#include <string>

#include "core/path/define.h"
#include "engine/asset/record_asset.h"
#include "engine/bundle/asset_bundle_writer.h"
#include "engine/log/log.h"
#include "resources/registry/src.h"
#include "script/lua_asset.h"
#include "script/lua_dock.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace script_test {

class ScriptTest : public quill::test::WorldTest {
 protected:
  quill::test::TempDir package;

  void SetUp() override {
    WorldTest::SetUp();
    SRC::Clean();
    SRC::Source.folder = package.str();
    SRC::Local.folder = package.str() + "/no-revision";
  }
  void TearDown() override {
    LuaDock::Ins().Shutdown();
    SRC::Clean();
    WorldTest::TearDown();
  }

  // Writes the "code" bundle: module path ("ui/login/view") -> script text.
  void WriteCode(const std::map<std::string, std::string>& modules) {
    engine::AssetBundleWriter writer;
    for (const auto& [path, text] : modules) {
      auto record = engine::RecordAsset::Encode({{"bytes", std::vector<std::uint8_t>(text.begin(), text.end())}});
      ASSERT_TRUE(record);
      ASSERT_TRUE(writer.Add(DEFINE::ASSETSEMMYLUASRC + "/" + path, LuaAsset::kTypeTag, *record));
    }
    ASSERT_TRUE(writer.Write(SRC::BundlePath(SRC::Source, DEFINE::CODE)));
  }

  // Locates the environment and runs a chunk; the chunk must succeed.
  engine::ScriptHost& Lua() {
    LuaDock::Ins().Locate("test");
    return *LuaDock::Ins().Lua();
  }
  void Run(const std::string& chunk) {
    auto result = Lua().DoString(chunk);
    ASSERT_TRUE(result.ok) << result.error;
  }
  // A global of the environment, as text (for checks).
  std::string Global(const std::string& expression) {
    auto result = Lua().DoString("return tostring(" + expression + ")");
    EXPECT_TRUE(result.ok) << result.error;
    if (!result.ok || result.values.empty()) return "<error>";
    lua_State* L = Lua().state();
    result.values[0].Push(L);
    std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return text;
  }
};

}  // namespace script_test
