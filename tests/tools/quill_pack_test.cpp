/*
 * Runs `quill pack` on source trees built in temporary folders and checks what it writes: the
 * package a game runs from, the content tree a server hands out, and the messages on the way.
 * Results are read back through the library's own classes, so packer and reader must agree on
 * names, compression, checksums and signatures. Tests that load from a package go through the
 * registry's static state and use the fixture class, which cleans it; the others only start the
 * program and look at files and output.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <filesystem>

#include "core/io/fern_md5.h"
#include "core/io/zlib_inflate.h"
#include "engine/asset/text_asset.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"
#include "support/pictures.h"
#include "support/process.h"
#include "support/signing_key.h"
#include "support/temp_dir.h"
#include "support/world.h"
#include "update/manifest/game_utility.h"
#include "update/signature/manifest_key.h"

namespace {

using quill::test::RunProcess;
namespace fs = std::filesystem;

class QuillPack : public quill::test::WorldTest {
 protected:
  // Loading a package fills static members of SRC and goes through ResourceManager, and such state
  // outlives the fixture object. Both are cleaned before the base class's TearDown, while the
  // world they were used in is still up.
  void TearDown() override {
    Quill::ResourceManager::Clean();
    SRC::Clean();
    WorldTest::TearDown();
  }
};

TEST_F(QuillPack, PacksTheFixtureIntoAPackageTheRegistryOpens) {
  quill::test::TempDir root;
  fs::copy(fs::path(QUILL_FIXTURES) / "pack", root.path() / "src", fs::copy_options::recursive);
  // The picture is generated and written into the copy, so the shared fixture folder stays
  // untouched.
  auto png = quill::test::SolidPng(2, 2, 1, 2, 3);
  root.Write("src/assets/UI/Login/bg.png", std::string(png.begin(), png.end()));
  auto run = RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/out"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The first line is cut out with its newline. If there were no newline, npos + 1 would wrap to
  // 0, the piece would be empty and the comparison would fail.
  EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1),
            "quill pack: 7 bundles, 8 assets in " + root.str() + "/out/package\n");

  // Source points at the package just written and Local is emptied, so settings from elsewhere do
  // not decide where the bundles are looked for.
  SRC::Source = {};
  SRC::Source.folder = root.str() + "/out/package";
  SRC::Local = {};
  engine::AssetBundle* resources = SRC::GetBundle("resources");
  ASSERT_NE(resources, nullptr);
  // The manifest is set before the loads by asset path below. Unload(false) then gives up the
  // bundle but has to leave the manifest loaded from it alive, which the next check confirms.
  SRC::mainManifest = resources->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
  resources->Unload(false);
  ASSERT_TRUE(SRC::mainManifest);
  EXPECT_NE(Quill::ResourceManager::LoadSprite("UI/Login/bg.png"), nullptr);
  EXPECT_NE(Quill::ResourceManager::LoadPrefab("Prefabs/hero.prefab"), nullptr);
  EXPECT_NE(Quill::ResourceManager::Load<engine::TextAsset>("JsonData/holdab.json"), nullptr);
}

// The content server's tree: every bundle compressed under "resources/", its manifest with the
// served sizes and checksums, the same manifest in the package, extras as the rules say, and a
// newer pack of the same sources differing exactly in the changed bundles.
TEST_F(QuillPack, TheContentTreeServesEveryBundleAndANewerPackDiffersOnlyWhereSourcesChanged) {
  quill::test::TempDir root;
  fs::copy(fs::path(QUILL_FIXTURES) / "pack", root.path() / "src", fs::copy_options::recursive);
  auto png = quill::test::SolidPng(2, 2, 1, 2, 3);
  root.Write("src/assets/UI/Login/bg.png", std::string(png.begin(), png.end()));
  // These rules put UI/Common into one bundle for the folder, make the login bundle depend on it,
  // and list the fx bundle as an extra. Hence the counts below: 7 files are 6 entries and 1 extra.
  root.Write("src/pack.json", R"({"bundles": [{"path": "UI/Common", "bundle": "folder"}],
    "dependencies": {"assets_abresources_ui_login": ["assets_abresources_ui_common"]},
    "extras": ["assets_abresources_fx"]})");
  auto first = RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/v1"});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("content tree " + root.str() + "/v1/content: 7 files"), std::string::npos) << first.output;
  auto manifest = SRCMain::FromText(root.Read("v1/content/src.json"));
  ASSERT_TRUE(manifest);
  EXPECT_EQ(root.Read("v1/package/src.json"), root.Read("v1/content/src.json"));
  // The source text goes through Version first, so the expected text is the parsed version's own
  // spelling and not the bytes of the source file.
  EXPECT_EQ(root.Read("v1/content/version.txt"), Version(root.Read("src/version.txt")).ToString());
  ASSERT_EQ(manifest->extras.size(), 1u);
  EXPECT_EQ(manifest->extras[0].RelativeName, "resources/assets_abresources_fx");
  ASSERT_EQ(manifest->entries.size(), 6u);
  for (const auto* list : {&manifest->entries, &manifest->extras}) {
    for (const SRCEntry& entry : *list) {
      // Size, crc and MD5 describe the compressed bytes as they are served, not the inflated
      // bundle. RelativeName carries no extension, so ".ab" is added for both trees.
      std::string served = root.Read("v1/content/" + entry.RelativeName + ".ab");
      EXPECT_EQ(static_cast<std::int32_t>(served.size()), entry.Size) << entry.RelativeName;
      EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(served.data()), served.size()), entry.crc) << entry.RelativeName;
      EXPECT_EQ(entry.MD5, FernMD5::From(served, "x2")) << entry.RelativeName;
      Bytes inflated;
      std::string error;
      auto plain = Quill::InflateZlib(Bytes(served.begin(), served.end()), error);
      ASSERT_TRUE(plain) << error;
      // The package holds the same bundle under the same relative name, but uncompressed.
      std::string package = root.Read("v1/package/" + entry.RelativeName + ".ab");
      EXPECT_EQ(std::string(plain->begin(), plain->end()), package) << entry.RelativeName;
    }
  }

  // 1.0.0.2 changes a script and a picture.
  root.Write("src/version.txt", "1.0.0.2");
  // Only the first script found is changed. The order of iteration is unspecified, but it does not
  // matter which one it is: the expected change is the single bundle "resources/code".
  for (const auto& file : fs::recursive_directory_iterator(root.path() / "src/lua")) {
    if (file.path().extension() == ".lua") {
      root.Write("src/lua/" + fs::relative(file.path(), root.path() / "src/lua").string(), "return 'changed'");
      break;
    }
  }
  auto other = quill::test::SolidPng(3, 3, 9, 9, 9);
  root.Write("src/assets/UI/Login/bg.png", std::string(other.begin(), other.end()));
  auto second = RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/v2", "--since", root.str() + "/v1/content"});
  ASSERT_EQ(second.exitCode, 0) << second.output;
  auto newer = SRCMain::FromText(root.Read("v2/content/src.json"));
  ASSERT_TRUE(newer);
  SRCMain patch = GameUtility::MakeDifference(*manifest, *newer, false);
  std::vector<std::string> changed;
  std::int64_t bytes = 0;
  // The sizes are added up along with the names, because the program's own report is compared with
  // this total below.
  for (const SRCEntry& entry : patch.entries) changed.push_back(entry.RelativeName), bytes += entry.Size;
  // The comparison is exact, order included. The version file changed as well, yet it must not
  // bring in a further bundle.
  EXPECT_EQ(changed, (std::vector<std::string>{"resources/assets_abresources_ui_login", "resources/code"}));
  EXPECT_TRUE(patch.extras.empty());
  EXPECT_NE(second.output.find("against " + root.str() + "/v1/content: 2 changed files, " + std::to_string(bytes) + " bytes"),
            std::string::npos)
      << second.output;
}

// --sign: the content tree carries the signature of its manifest, and the package the key that
// verifies it, in the prefixed form too.
TEST(QuillPackSign, TheContentManifestIsSignedAndThePackageShipsTheKeyThatVerifiesIt) {
  quill::test::TempDir root;
  fs::copy(fs::path(QUILL_FIXTURES) / "pack", root.path() / "src", fs::copy_options::recursive);
  auto png = quill::test::SolidPng(2, 2, 1, 2, 3);
  root.Write("src/assets/UI/Login/bg.png", std::string(png.begin(), png.end()));
  root.Write("key.pem", quill::test::NewSigningKeyPem());
  // Both passes write to the same output folder, first with plain names and then with the prefix.
  for (bool prefixed : {false, true}) {
    SCOPED_TRACE(prefixed ? "prefixed" : "plain");
    std::vector<std::string> args = {"pack", root.str() + "/src", root.str() + "/out", "--sign", root.str() + "/key.pem"};
    if (prefixed) args.insert(args.end(), {"--prefix", "P"});
    auto run = RunProcess(QUILL_BINARY, args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("quill pack: signed " + root.str() + "/out/content/src.json"), std::string::npos) << run.output;
    std::string pem = root.Read(prefixed ? "out/package/P_src.pub" : "out/package/src.pub");
    // With a prefix the key file is compressed too, so it has to be inflated before it can be
    // compared or read as PEM.
    if (prefixed) {
      std::string error;
      auto plain = Quill::InflateZlib(Bytes(pem.begin(), pem.end()), error);
      ASSERT_TRUE(plain) << error;
      pem.assign(plain->begin(), plain->end());
    }
    // What ships is the public half, derived here from the private key that signed.
    EXPECT_EQ(pem, quill::test::PublicKeyPemOf(root.Read("key.pem")));
    std::string error;
    auto key = Quill::ManifestKey::FromPem(pem, error);
    ASSERT_TRUE(key) << error;
    const std::string manifest = root.Read("out/content/src.json");
    EXPECT_TRUE(key->Verifies(manifest, root.Read("out/content/src.json.sig")));
    // One added space must break the signature: it covers the manifest's exact bytes.
    EXPECT_FALSE(key->Verifies(manifest + " ", root.Read("out/content/src.json.sig")));
  }
  // Unsigned, neither file is there.
  ASSERT_EQ(RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/out"}).exitCode, 0);
  // The same folder held a key and a signature from the signed passes, so an unsigned pack has to
  // leave none of them behind, not merely write no new ones.
  EXPECT_FALSE(fs::exists(root.path() / "out/package/src.pub"));
  EXPECT_FALSE(fs::exists(root.path() / "out/content/src.json.sig"));
}

TEST(QuillPackProgress, ALongPackReportsItsBundlesAsTheyAreWritten) {
  quill::test::TempDir root;
  root.Write("src/version.txt", "1.0.0.1");
  // Each text file ends up in a bundle of its own, which makes the pack long enough for progress
  // lines before the final one.
  for (int i = 0; i < 30; ++i) root.Write("src/assets/data/d" + std::to_string(i) + ".txt", "data " + std::to_string(i));
  auto run = RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/out"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // 30 bundles of text, the empty hold list and "resources".
  EXPECT_NE(run.output.find("quill pack: 4/32 bundles written\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("quill pack: 32/32 bundles written\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("content tree " + root.str() + "/out/content: 32 files"), std::string::npos) << run.output;
}

TEST(QuillPackErrors, AVersionThatDoesNotReadWholeIsRefusedAndNothingIsWritten) {
  quill::test::TempDir root;
  root.Write("src/lua/APP.lua", "");
  // One bad form each: a part that is not a number, three parts, five parts, and nothing at all.
  for (const char* version : {"1.0.x", "1.0.0", "1.0.0.1.2", ""}) {
    root.Write("src/version.txt", std::string(version) + "\n");
    auto run = RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/out"});
    EXPECT_EQ(run.exitCode, 2) << version;
    // The file ends in a newline but the message quotes the version without it, so the text is
    // trimmed before it is judged.
    EXPECT_EQ(run.output, "quill pack: '" + root.str() + "/src/version.txt' holds '" + version +
                              "', not a version of four whole numbers such as 1.0.0.1\n");
    // Checked after each refusal: the version has to be read before the output folder is created.
    EXPECT_FALSE(fs::exists(root.path() / "out")) << version;
  }
  // Whitespace around a good version is accepted, a Windows line end included.
  root.Write("src/version.txt", " 1.0.0.1\r\n");
  EXPECT_EQ(RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/out"}).exitCode, 0);
}

TEST(QuillPackApplication, ASourceWithoutTheApplicationModuleIsPackedAndSaidToLackIt) {
  quill::test::TempDir root;
  root.Write("src/version.txt", "1.0.0.1");
  const std::string line = "quill pack: there is no lua/APP.lua, the module quill run starts the game with";
  // The files add up over the passes: no module, then lua/app.lua, then lua/APP.lua beside it. The
  // name in the wrong case must not count as the application module.
  for (const char* module : {"", "lua/app.lua", "lua/APP.lua"}) {
    if (*module) root.Write(std::string("src/") + module, "engine.Application.Quit(0)");
    auto run = RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/out"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The notice must appear exactly when the module of this pass is not lua/APP.lua, so in the
    // first two passes and not in the third. It is no error, and the exit code stays 0.
    EXPECT_EQ(run.output.find(line) != std::string::npos, std::string(module) != "lua/APP.lua") << module << "\n" << run.output;
  }
}

TEST(QuillPackErrors, BadInvocationsGiveOneClearLineAndANonZeroExit) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  // The cases also fix the order of the checks. /tmp/o lies inside /tmp, yet the cases with a bad
  // option, --since or --sign expect their own message, so those are checked before the rule about
  // nested folders; only the case without options reaches it.
  const Case cases[] = {
      {{"pack", "/nonexistent/src", "/tmp/out"}, "quill pack: source folder '/nonexistent/src' does not exist\n"},
      {{"pack", "/tmp"}, "quill pack: give a source folder and an output folder\n"},
      {{"pack", "/tmp", "/tmp/o", "--head", "x"}, "quill pack: --head needs --prefix\n"},
      {{"pack", "/tmp", "/tmp/o", "--bogus"}, "quill pack: unknown option --bogus\n"},
      {{"pack", "/tmp", "/tmp/o"}, "quill pack: the output folder must not be inside the source folder\n"},
      {{"pack", "/tmp", "/tmp/o", "--since", "/nonexistent"}, "quill pack: '/nonexistent/src.json' is missing or empty\n"},
      {{"pack", "/tmp", "/tmp/o", "--sign", "/nonexistent.pem"}, "quill pack: cannot read the signing key '/nonexistent.pem'\n"},
      {{"pack", "/tmp", "/tmp/o", "--sign", "/etc/hostname"},
       "quill pack: the signing key '/etc/hostname' is unusable: not a PEM private key: "},
  };
  for (const Case& c : cases) {
    auto run = RunProcess(QUILL_BINARY, c.args);
    EXPECT_EQ(run.exitCode, 2) << c.line;
    // Only the beginning is compared, as the last message goes on with a reason that is left open
    // here.
    EXPECT_EQ(run.output.substr(0, std::string_view(c.line).size()), c.line);
    // Exactly one newline means one line of output, whatever that reason says.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  }
}

}  // namespace
