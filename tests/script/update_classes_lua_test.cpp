/*
 * Drives the hot update from Lua against a local HTTP server: checking for a revision, downloading
 * it, planning the extra package, checksums and single requests. The fixture points the
 * application folders into the test package and resets the static update state, because the update
 * classes keep their progress in statics. Work that ends later is waited for with Await, which
 * ticks the player loop until a Lua expression turns true.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <thread>

#include "core/io/fern_io_sync.h"
#include "engine/app/application.h"
#include "resources/fixer/src_fixer.h"
#include "resources/fixer/src_fixer_ext.h"
#include "script_fixture.h"
#include "support/http_server.h"
#include "update/manifest/src_main.h"

namespace script_test {
namespace {

// compressBound gives the largest size the packed text can need; compress then writes the real
// length into size, and the string is cut to it.
std::string Deflate(const std::string& text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()), text.size());
  packed.resize(size);
  return packed;
}

// The hot update as scripts drive it.
class UpdateClassesLua : public ScriptTest {
 protected:
  quill::test::HttpServer server;

  void SetUp() override {
    ScriptTest::SetUp();
    engine::Application::SetFolders(package.str(), package.str() + "/persistent", package.str() + "/cache", package.str());
    SRC::Local.folder = package.str() + "/persistent/src";
    // Source and local copy start at the same version, so a higher version on the server is what
    // makes a revision due.
    SRC::Source.version = SRC::Local.version = Version("1.0.0.1");
    SRCFixer::Revision.reset();
    SRCFixer::Remote.reset();
    SRCFixerExt::ExtRevision.reset();
    SRCFixer::onComplete = {};
  }
  // The completion handler may be a script's function and the downloaders may still be listed, so
  // both are dropped before the base fixture is torn down.
  void TearDown() override {
    SRCFixer::onComplete = {};
    SRCFixer::downloaders.clear();
    ScriptTest::TearDown();
  }
  // The expression is tested before each tick, so one that already holds costs no frame. The short
  // sleep gives the server and download threads time to work; after 5000 rounds the wait is given
  // up.
  bool Await(const std::string& expression) {
    for (int i = 0; i < 5000; ++i) {
      if (Global(expression) == "true") return true;
      engine::PlayerLoop::Tick(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
};

TEST_F(UpdateClassesLua, AScriptChecksRevisesAndReadsTheProgress) {
  const std::string served = Deflate("bundle bytes");
  SRCMain remote;
  remote.version = Version("1.0.0.2");
  // Size and checksum are taken from the compressed bytes, since those are what travels. The
  // package's own src.json lists no entries, so this one is the whole revision.
  remote.entries.push_back({"resources/ui", static_cast<std::int32_t>(served.size()), "m1",
                            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(served.data()), served.size()))});
  package.Write("src.json", SRCMain{}.ToText());
  // All three replies are registered before the script runs, because NeedRevise may ask for them
  // at once.
  server.ServeBody("/res/version.txt", "1.0.0.2");
  server.ServeBody("/res/src.json", remote.ToText());
  server.ServeBody("/res/resources/ui.ab", served);
  Run("SRCFixer.SetURL('" + server.url("/res") + "')\n" + R"(
    SRCFixer.NeedRevise(function(size) need = size end, function() needNot = true end, function() failed = true end)
  )");
  ASSERT_TRUE(Await("need ~= nil"));
  EXPECT_EQ(Global("need"), std::to_string(served.size()));
  EXPECT_EQ(Global("SRCFixer.Size"), std::to_string(served.size()));
  EXPECT_EQ(Global("SRCFixer.Revision.entries[1].Name"), "resources/ui");
  EXPECT_EQ(Global("SRCFixer.Remote.src.version:ToString()"), "1.0.0.2");
  Run(R"(
    SRCFixer.onComplete = function() completed = SRCFixer.GetCurOffset() end
    kept = SRCFixer.onComplete ~= nil
    SRCFixer.Revise()
    workers = #SRCFixer.downloaders
    url = SRCFixer.downloaders[1].url
  )");
  EXPECT_EQ(Global("kept"), "true");
  EXPECT_EQ(Global("workers"), "1");
  // The bundle's address is the base URL, the entry name with ".ab", and the remote version as a
  // query. The server looks handlers up by path alone, so the query does not hinder the match.
  EXPECT_EQ(Global("url"), server.url("/res/resources/ui.ab?version=1.0.0.2"));
  ASSERT_TRUE(Await("SRCFixer.isComplete"));
  // The handler stored the offset at the moment of completion, when it had reached the full
  // download size.
  EXPECT_EQ(Global("completed"), std::to_string(served.size()));
  EXPECT_EQ(Global("SRCFixer.downloadErrorHappen"), "false");
  EXPECT_EQ(Global("#SRCFixer.downloaders"), "0");
  EXPECT_EQ(Global("FernIOSync.Read(FernPath.Src .. '/version.txt')"), "1.0.0.2");
  EXPECT_EQ(Global("SRCFixerExt.NeedDownloadingInPlay()"), "false");
}

TEST_F(UpdateClassesLua, AScriptPlansAndPausesTheExtraPackage) {
  Run(R"(
    local patch = SRCMain.New()
    local extras = {}
    for i = 1, 3 do
      local e = SRCEntry.New()
      e.RelativeName = 'resources/x' .. i
      e.Size = 100 * i
      extras[i] = e
    end
    patch.extras = extras
    SRCFixerExt.CheckExtStatus(patch)
    need = SRCFixerExt.NeedDownloadingInPlay()
    size = SRCFixerExt.Size
    items = #SRCFixerExt.ExtRevision.entries
    paused = SRCFixerExt.IsPause
    SRCFixerExt.SetPause(true)
  )");
  EXPECT_EQ(Global("need"), "true");
  // The three entries are 100, 200 and 300 in size.
  EXPECT_EQ(Global("size"), "600");
  EXPECT_EQ(Global("items"), "3");
  // This was read before SetPause(true), so the extra package is already paused once it has been
  // planned.
  EXPECT_EQ(Global("paused"), "true");
  EXPECT_EQ(Global("SRCFixerExt.GetCurOffset()"), "0");
  // The plan is read back from disk, which shows that it was saved and not just held in
  // ExtRevision.
  auto saved = SRCRevision::FromText(FernIOSync::Read(SRC::Local.folder + "/extrevision.json"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->entries.size(), 3u);
}

TEST_F(UpdateClassesLua, TheThreeChecksumFormsHaveShapesOfTheirOwn) {
  Run(R"(
    bytes = Crc32Helper.GetCRC32('123456789')
    text = Crc32Helper.GetCRC32('123456789', 'utf8')
    packed = Crc32Helper.GetCRC32({0x12, 0x34, 0x56, 0x78})
    empty = Crc32Helper.GetCRC32({})
    short_ok, short_error = pcall(Crc32Helper.GetCRC32, {1, 2})
  )");
  EXPECT_EQ(Global("bytes"), std::to_string(0x0376E6E7u));
  // The form with an encoding name yields the low 16 bits of the value above: 0x0376E6E7 becomes
  // 0xE6E7.
  EXPECT_EQ(Global("text"), std::to_string(0xE6E7u));
  // Four numbers are packed with the first as the highest byte.
  EXPECT_EQ(Global("packed"), std::to_string(0x12345678u));
  EXPECT_EQ(Global("empty"), std::to_string(0xFFFFFFFFu));
  EXPECT_EQ(Global("short_ok"), "false");
  EXPECT_NE(Global("short_error").find("at least four characters"), std::string::npos);
}

TEST_F(UpdateClassesLua, ScriptHandlersOfWWW2FilesReadBackAndZeroSearchAnswers) {
  server.ServeBody("/zero.json", "{\"gate\":1}");
  Run("ZERO.Search('" + server.url("/zero.json") + "', function(t) zero = t end, function(e) zeroError = e end, 15)\n" + R"(
    same = WWW2Files.Ins.OnSuccess ~= nil
    local item = SRCRevision.Item.New()
    item.Name = '../x'
    WWW2Files.Ins.OnSaveFailed = function(i) refused = i.Name end
    WWW2Files.Ins:StartDownLoadAndSave(item, '1.0.0.1', 15)
  )");
  EXPECT_EQ(Global("same"), "true");
  // No tick has run since the script, so the name with ".." was refused inside the call itself,
  // whereas the search answer below has to be awaited.
  EXPECT_EQ(Global("refused"), "../x");
  ASSERT_TRUE(Await("zero ~= nil"));
  EXPECT_EQ(Global("zero"), "{\"gate\":1}");
}

}  // namespace
}  // namespace script_test
