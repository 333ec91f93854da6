// A package built by the pack logic from the fixture, opened by the registry and the loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/io/zlib_inflate.h"
#include "engine/asset/record_asset.h"
#include "engine/asset/text_asset.h"
#include "engine/object/type_name.h"
#include "resources/pack/pack.h"
#include "resources/records/data_record.h"
#include "resources_test.h"
#include "support/pictures.h"

namespace {

using Quill::ResourceManager;
namespace fs = std::filesystem;

// Works on a copy of the pack fixture in the test's own folder, so a test may add or break
// sources. Open builds the package and points the registry at it; the loader check then reads
// everything back through the registry.
class PackedPackage : public quill::test::ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    fs::copy(fs::path(QUILL_FIXTURES) / "pack", dir.path() / "src", fs::copy_options::recursive);
    // One 4x2 PNG made in code serves all three picture files; the loader check reads the width of
    // 4 back from the texture.
    auto png = quill::test::SolidPng(4, 2, 200, 100, 50);
    std::string picture(png.begin(), png.end());
    dir.Write("src/assets/UI/Login/bg.png", picture);
    dir.Write("src/assets/UI/Login/icon.png", picture);
    dir.Write("src/assets/UI/Common/frame.png", picture);
  }
  // Points the registry at OUT/package as the environment start would.
  void Open(const Quill::Pack::PackOptions& options) {
    std::string error;
    auto result = Quill::Pack::BuildPackage(dir.path() / "src", dir.path() / "out", options, error);
    ASSERT_TRUE(result) << error;
    SRC::Source.folder = (dir.path() / "out/package").string();
    // The tests never create this folder, so whatever the loader finds comes from the package just
    // built.
    SRC::Local.folder = dir.str() + "/none";
  }
  // Reads a whole file and inflates it. A file that is not zlib gives a text with the reason, so
  // the caller's comparison fails and prints why.
  static std::string Inflated(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this line from being parsed as a
    // function declaration.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto out = Quill::InflateZlib(bytes, error);
    return out ? std::string(out->begin(), out->end()) : "(not zlib: " + error + ")";
  }
  // Shared by the plain and the prefixed package, which must both answer to the same names. The
  // registry's folders, and for the prefixed package its name map, have to be set before the call.
  void ExpectEveryAssetByItsLoaderName() {
    LoadManifest();
    EXPECT_EQ(SRC::Dependencies("assets_abresources_ui_login"),
              std::vector<std::string>{"assets_abresources_ui_common"});
    engine::Sprite* bg = ResourceManager::LoadSprite("UI/Login/bg.png");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->texture()->width(), 4);
    EXPECT_NE(ResourceManager::LoadTexture("UI/Login/icon.png"), nullptr);
    EXPECT_NE(ResourceManager::LoadSprite("UI/Common/frame.png"), nullptr);
    EXPECT_TRUE(SRC::_loadedABList.Contains("assets_abresources_ui_common")) << "opened as a dependency";
    auto* strings = ResourceManager::Load<engine::TextAsset>("UI/Common/strings.txt", "", true);
    ASSERT_NE(strings, nullptr) << "grouped per folder by pack.json";
    EXPECT_EQ(strings->text(), "common text\n");
    auto* hold = ResourceManager::Load<engine::TextAsset>("JsonData/holdab.json");
    ASSERT_NE(hold, nullptr);
    std::string error;
    auto names = SRC::HoldAB::Parse(hold->text(), error);
    ASSERT_TRUE(names) << error;
    SRC::HandleAB(names->names);
    engine::ObjectTemplate* hero = ResourceManager::LoadPrefab("Prefabs/hero.prefab");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->document()["objects"][0]["name"], "hero");
    // The name ends at the first dot, even one in a folder, so the loader looks for
    // Assets/ABResources/fx. The packer has to cut the name in the same way for this load to
    // succeed.
    auto* boom = ResourceManager::LoadAsset("fx.new/boom");
    ASSERT_NE(dynamic_cast<engine::TextAsset*>(boom), nullptr) << "the dotted folder cuts the name";
    // The script bundle, as the Lua host reads it.
    static const engine::RecordTypeRegistration<engine::RecordAsset> script("LuaAsset");
    // The registration above must come before the first load from this bundle, since it makes the
    // tag LuaAsset readable as a RecordAsset. Being a static local, it is made once even if two
    // tests run this helper in one process.
    engine::AssetBundle* code = SRC::GetBundle("code");
    ASSERT_NE(code, nullptr);
    auto* view = code->LoadAsset<engine::RecordAsset>("Assets/EmmyLua/src/ui/login/view");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Bytes("bytes"), nullptr);
    EXPECT_EQ(std::string(view->Bytes("bytes")->begin(), view->Bytes("bytes")->end()), "local view = {}\nreturn view\n");
    EXPECT_TRUE(code->Contains("Assets/EmmyLua/src/APP"));
    code->Unload(true);
  }
};

TEST_F(PackedPackage, EveryAssetIsFoundByTheLoadersNames) {
  Open({});
  EXPECT_EQ(dir.Read("out/package/version.txt"), "1.0.0.3\n");
  EXPECT_EQ(dir.Read("out/package/appID.txt"), "7\n");
  ExpectEveryAssetByItsLoaderName();
}

// With a prefix, the top-level files get it before their names and hold zlib data, and bundle
// files are renamed. The head option comes back as headInfo in the name map.
TEST_F(PackedPackage, ThePrefixedPackageIsReadThroughItsNameMap) {
  Quill::Pack::PackOptions options;
  options.prefix = "h1";
  options.head = "QUILLHEAD";
  Open(options);
  fs::path package = dir.path() / "out/package";
  EXPECT_FALSE(fs::exists(package / "version.txt"));
  EXPECT_EQ(Inflated(package / "h1_version.txt"), "1.0.0.3\n");
  EXPECT_EQ(Inflated(package / "h1_appID.txt"), "7\n");
  EXPECT_FALSE(fs::exists(package / "resources/code.ab")) << "bundle files carry their mapped names";
  std::string error;
  auto map = ABMap::Parse(Inflated(package / "h1_abcast.json"), error);
  ASSERT_TRUE(map) << error;
  EXPECT_EQ(map->headInfo, "QUILLHEAD");
  // Must precede the loads below: the bundle files no longer carry the names the loader asks for,
  // and the map leads from one to the other.
  SRC::SetABMap(*map);
  ExpectEveryAssetByItsLoaderName();
}

TEST_F(PackedPackage, MiddlewareAndBinaryFilesArePackedAsTheirRecords) {
  const std::pair<const char*, const char*> files[] = {{"Videos/intro.usm", "USMAsset"}, {"Sound/bgm.acb", "ACBAsset"},
                                                       {"Sound/all.acf", "ACFAsset"},   {"Sound/bank.awb", "AWBAsset"},
                                                       {"Data/map.bytes", "BinaryAsset"}};
  // The files must exist before Open, which does the packing. Each one's content contains its own
  // path, so a record holding another file's bytes would not match.
  for (const auto& [file, tag] : files) dir.Write(std::string("src/assets/") + file, std::string("content of ") + file);
  Open({});
  LoadManifest();
  for (const auto& [file, tag] : files) {
    auto* record = dynamic_cast<DataRecord*>(ResourceManager::LoadAsset(file));
    ASSERT_NE(record, nullptr) << file;
    // Dereferencing inside typeid gives the class of the loaded object, not the static type
    // DataRecord, so this tells the five kinds apart.
    EXPECT_EQ(engine::FullTypeName(typeid(*record)), tag);
    auto counted = record->Counted();
    ASSERT_TRUE(counted) << file;
    EXPECT_EQ(std::string(counted->begin(), counted->end()), std::string("content of ") + file);
  }
  // Field order differs by kind: a movie record starts with num, a binary record with datas.
  EXPECT_EQ(ResourceManager::LoadUSM("Videos/intro.usm")->fields().front().name, "num") << "a movie's count comes first";
  EXPECT_EQ(ResourceManager::LoadBinary("Data/map.bytes")->fields().front().name, "datas");
}

// The first build succeeds and leaves the package that every refused build afterwards must not
// remove. Each case changes one source file, builds, and puts the file back, so that the next case
// fails for its own reason.
TEST_F(PackedPackage, UnusableSourcesAreRefusedAndTheOldPackageStays) {
  Open({});
  struct Case {
    const char* file;
    const char* content;
    const char* reason;
  };
  // The second prefab names the right format but has a trailing comma, so it gets as far as the
  // JSON error. The truncated picture starts with a correct PNG signature, which shows that the
  // contents are decoded and a look at the first bytes is not enough.
  const Case cases[] = {
      {"src/assets/Prefabs/bad.prefab", "{\"format\": \"other\"}", "not an object document"},
      {"src/assets/Prefabs/bad.prefab", "{\"format\": \"quill-objects\", \"objects\": [{\"name\": \"x\",}]}",
       "Prefabs/bad.prefab': not valid JSON"},
      {"src/pack.json", "{\"bundles\": [{\"path\": \"UI\", \"bundle\": \"Up/Per\"}]}", "is not a bundle name"},
      {"src/pack.json", "{\"dependencies\": {\"assets_abresources_ui_login\": [\"nothing\"]}}", "which has no assets"},
      {"src/pack.json", "[1]", "pack.json is not a JSON object"},
      {"src/assets/UI/Login/broken.png", "GIF89a", "UI/Login/broken.png': not a picture that decodes"},
      {"src/assets/UI/Login/bg.png", "\x89PNG\r\n\x1a\n truncated", "UI/Login/bg.png': not a picture that decodes"},
      {"src/assets/JsonData/cards.json", "{\"cards\": [1, 2", "JsonData/cards.json': not valid JSON"},
  };
  for (const Case& c : cases) {
    std::string saved = dir.Read(c.file);
    dir.Write(c.file, c.content);
    std::string error;
    EXPECT_FALSE(Quill::Pack::BuildPackage(dir.path() / "src", dir.path() / "out", {}, error)) << c.file;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // An empty read is taken to mean that the file was not there before the case, so the file is
    // deleted again. A source such as bg.png, written in SetUp, gets its old bytes back.
    if (saved.empty()) {
      fs::remove(dir.path() / c.file);
    } else {
      dir.Write(c.file, saved);
    }
    EXPECT_TRUE(fs::exists(dir.path() / "out/package/resources/code.ab"));
  }
}

// Covers the source folder itself, a direct child and a folder deeper down.
TEST_F(PackedPackage, AnOutputInsideTheSourceIsRefused) {
  for (const char* out : {"src", "src/out", "src/assets/out"}) {
    std::string error;
    EXPECT_FALSE(Quill::Pack::BuildPackage(dir.path() / "src", dir.path() / out, {}, error)) << out;
    EXPECT_NE(error.find("the output folder must not be"), std::string::npos) << error;
  }
  // The refusal has to come before the output folder is created, or a failed build would leave a
  // new folder among the sources.
  EXPECT_FALSE(fs::exists(dir.path() / "src/out"));
}

// Builds directly instead of through Open because it needs the result's skipped list, and
// therefore sets the registry's folders itself.
TEST_F(PackedPackage, SkippedEntriesAreListedAndASourceWithoutAHoldListGetsAnEmptyOne) {
  fs::remove(dir.path() / "src/assets/JsonData/holdab.json");
  dir.Write("src/assets/UI/.draft.png", "not packed");
  dir.Write("src/lua/.hidden/mod.lua", "return 1");
  // Following this link would meet the UI files a second time under another path; the packer lists
  // the link as skipped instead.
  fs::create_directory_symlink(dir.path() / "src/assets/UI", dir.path() / "src/assets/linked");
  std::string error;
  auto result = Quill::Pack::BuildPackage(dir.path() / "src", dir.path() / "out", {}, error);
  ASSERT_TRUE(result) << error;
  // Paths are relative to the source folder, with the Lua entries before the assets. A hidden
  // folder is listed once by its own name, so mod.lua inside it does not appear.
  EXPECT_EQ(result->skipped, (std::vector<std::string>{"lua/.hidden", "assets/UI/.draft.png", "assets/linked"}));
  SRC::Source.folder = (dir.path() / "out/package").string();
  SRC::Local.folder = dir.str() + "/none";
  LoadManifest();
  auto* hold = ResourceManager::Load<engine::TextAsset>("JsonData/holdab.json");
  ASSERT_NE(hold, nullptr);
  auto parsed = SRC::HoldAB::Parse(hold->text(), error);
  ASSERT_TRUE(parsed) << error;
  // The generated hold list must parse like a written one, with no names in it.
  EXPECT_TRUE(parsed->names.empty());
}

}  // namespace
