/*
 * Plays a whole content update against a real server process. SetUp packs two versions of a small
 * tree with the quill program and clears global state. UpdateFrom boots the older package, asks
 * the server what changed, downloads it, restarts, and checks both the files on disk and what Lua
 * loads. The Lua chunks report through global variables, which AwaitLua polls while it ticks the
 * engine. The tests differ in who serves the v2 content, whether the packs are signed, and what
 * they look for in the server's records.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "boot/app_env.h"
#include "boot/boot.h"
#include "engine/app/application.h"
#include "engine/log/log.h"
#include "resources/fixer/src_fixer.h"
#include "resources/fixer/src_fixer_ext.h"
#include "resources/loader/resource_manager.h"
#include "resources/registry/src.h"
#include "script/lua_asset.h"
#include "script/lua_dock.h"
#include "support/process.h"
#include "support/signing_key.h"
#include "support/temp_dir.h"
#include "support/world.h"
#include "update/manifest/game_utility.h"

namespace {

namespace fs = std::filesystem;
using quill::test::BackgroundProcess;
using quill::test::RunProcess;

// A package packed at 1.0.0.1, a content tree packed at 1.0.0.2 with changed code and a changed
// asset, both made by `quill pack`; the application boots the package, checks, revises and
// restarts its resource side, as a script application does.
class HotUpdate : public quill::test::WorldTest {
 protected:
  // Holds all the files of a test: src is the tree to pack, v1 and v2 are the packs, and
  // persistent receives the update.
  quill::test::TempDir work;

  void SetUp() override {
    WorldTest::SetUp();
    work.Write("src/version.txt", "1.0.0.1");
    work.Write("src/lua/APP.lua", "booted = true");
    work.Write("src/lua/news.lua", "return 'old news'");
    work.Write("src/assets/text/greeting.txt", "hello from 1.0.0.1");
    work.Write("src/assets/text/same.txt", "never changes");
    work.Write("src/assets/JsonData/holdab.json", "{\"names\":[]}");
    // Has to run before the writes below, since both packs are made from the same src folder.
    Pack("v1", {});
    work.Write("src/version.txt", "1.0.0.2");
    work.Write("src/lua/news.lua", "return 'new news'");
    work.Write("src/assets/text/greeting.txt", "hello from 1.0.0.2");
    // Besides the version, only news.lua and the greeting differ from v1. That gives the two patch
    // entries UpdateFrom expects.
    Pack("v2", {"--since", work.str() + "/v1/content"});

    engine::Application::SetFolders(work.str() + "/v1/package", work.str() + "/persistent", work.str() + "/cache",
                                    work.str() + "/data");
    // These are static and outlive a test, so each test starts with them emptied.
    SRC::Source = {};
    SRC::Local = {};
    SRCFixer::Revision.reset();
    SRCFixer::Remote.reset();
    SRCFixerExt::ExtRevision.reset();
  }
  // The base class was set up first, so it is torn down last.
  void TearDown() override {
    LuaDock::Ins().Shutdown();
    Quill::ResourceManager::Clean();
    SRC::Clean();
    WorldTest::TearDown();
  }

  // ASSERT_EQ returns without a value, so this must be a void function and hands the output over
  // through packOutput.
  void Pack(const std::string& out, std::vector<std::string> extra) {
    std::vector<std::string> args = {"pack", work.str() + "/src", work.str() + "/" + out};
    args.insert(args.end(), extra.begin(), extra.end());
    auto run = RunProcess(QUILL_BINARY, args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Kept only for packs with extra arguments: after SetUp it is v2's output, where the first
    // test looks for "2 changed files".
    if (!extra.empty()) packOutput = run.output;
  }
  std::string packOutput;

  // tostring turns any result into comparable text: an unset global gives "nil", a true one
  // "true". A failing expression gives an "<error: ...>" text instead of ending the test, so
  // AwaitLua can go on polling.
  std::string Lua(const std::string& expression) {
    auto r = LuaDock::Ins().Lua()->DoString("return tostring(" + expression + ")");
    if (!r.ok || r.values.empty()) return "<error: " + r.error + ">";
    r.values[0].Push(LuaDock::Ins().Lua()->state());
    // Copied into a std::string before the pop, because Lua's pointer holds only while the value
    // is on the stack.
    std::string text = lua_tostring(LuaDock::Ins().Lua()->state(), -1);
    lua_pop(LuaDock::Ins().Lua()->state(), 1);
    return text;
  }
  void Run(const std::string& chunk) {
    auto r = LuaDock::Ins().Lua()->DoString(chunk);
    ASSERT_TRUE(r.ok) << r.error;
  }
  // Asks for the Lua state anew on every turn, so a turn without one just ticks on. The sleep
  // gives transfers real time to move, while each tick advances virtual time by 1/60 s.
  bool AwaitLua(const std::string& expression, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (LuaDock::Ins().Lua() && Lua(expression) == "true") return true;
      engine::PlayerLoop::Tick(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  std::string Local(const std::string& name) { return fs::exists(work.path() / "persistent/src" / name) ? work.Read("persistent/src/" + name) : "<none>"; }

  // The whole update against a content server at `host`.
  void UpdateFrom(const std::string& host) {
    APPEnv::BootAPP();
    ASSERT_TRUE(AwaitLua("booted == true"));
    // Loads the script and the text before the update, so that there are old values to compare
    // with after the restart.
    Run(R"(
      old = require 'news'
      local text = Quill.ResourceManager.Load('text/greeting.txt')
      greetingBefore = text.text
    )");
    EXPECT_EQ(Lua("greetingBefore"), "hello from 1.0.0.1");
    Run("SRCFixer.SetURL('" + host + "')\n" + R"(
      SRCFixer.NeedRevise(function(size) need = size end, function() needNot = true end, function() failed = true end)
    )");
    // Any of the three callbacks ends the wait. If it is not the first, `need` stays nil and the
    // size check below fails, without waiting out the 30 seconds.
    ASSERT_TRUE(AwaitLua("need ~= nil or needNot or failed"));
    // The expected download size comes from the packs themselves: the two manifests are compared
    // and the sizes of the differing entries added up.
    auto v1 = SRCMain::FromText(work.Read("v1/content/src.json"));
    auto v2 = SRCMain::FromText(work.Read("v2/content/src.json"));
    SRCMain patch = GameUtility::MakeDifference(*v1, *v2, false);
    std::int32_t changed = 0;
    for (const SRCEntry& e : patch.entries) changed += e.Size;
    ASSERT_EQ(patch.entries.size(), 2u);  // code and the greeting's bundle
    EXPECT_EQ(Lua("need"), std::to_string(changed));
    Run("SRCFixer.onComplete = function() completed = true end\nSRCFixer.Revise()");
    ASSERT_TRUE(AwaitLua("completed == true"));
    EXPECT_EQ(Lua("SRCFixer.downloadErrorHappen"), "false");
    EXPECT_EQ(Local("src.json"), work.Read("v2/content/src.json"));
    EXPECT_EQ(Local("version.txt"), "1.0.0.2");
    EXPECT_EQ(Local("revision.json"), "<none>");
    for (const SRCEntry& e : patch.entries)
      EXPECT_EQ(Local(e.RelativeName + ".ab"), work.Read("v2/package/" + e.RelativeName + ".ab")) << e.RelativeName;
    EXPECT_EQ(Local("resources/assets_abresources_text_same.ab"), "<none>");  // unchanged: not fetched

    Run("APPEnv.ReBootAPP(function() rebooted = true end)");
    ASSERT_TRUE(AwaitLua("rebooted == true"));
    // Clearing package.loaded makes require run the script again instead of returning the stored
    // value. `old` still holds the first result, which shows that Lua's globals lived through the
    // restart.
    Run(R"(
      package.loaded.news = nil
      new = require 'news'
      local text = Quill.ResourceManager.Load('text/greeting.txt')
      greetingAfter = text.text
      same = Quill.ResourceManager.Load('text/same.txt').text
    )");
    EXPECT_EQ(Lua("old"), "old news");
    EXPECT_EQ(Lua("new"), "new news");
    EXPECT_EQ(Lua("greetingAfter"), "hello from 1.0.0.2");
    EXPECT_EQ(Lua("same"), "never changes");
    EXPECT_EQ(SRC::Local.version.ToString(), "1.0.0.2");
  }
};

TEST_F(HotUpdate, ThePackedPackageUpdatesFromQuillServeAndRestartsWithTheNewCodeAndAssets) {
  EXPECT_NE(packOutput.find("2 changed files"), std::string::npos) << packOutput;
  // Port 0 lets the server choose a free port, so the test learns the address from the line the
  // server prints.
  BackgroundProcess serve(QUILL_BINARY, {"serve", "--content", work.str() + "/v2/content", "--port", "0"});
  std::string line = serve.WaitForLine("quill serve: content of");
  ASSERT_FALSE(line.empty()) << serve.output();
  UpdateFrom(line.substr(line.find("http://")));
  // Comes before the output checks because Stop reads the pipe to its end; after it, the last
  // request lines are in output() too.
  EXPECT_EQ(serve.Stop(), 0);
  for (const char* request : {"GET /version.txt -> 200", "GET /src.json?version=1.0.0.2 -> 200",
                              "GET /resources/code.ab?version=1.0.0.2 -> 200"})
    EXPECT_NE(serve.output().find(request), std::string::npos) << request << "\n" << serve.output();
  EXPECT_EQ(serve.output().find("assets_abresources_text_same"), std::string::npos);
}

// Packed with --sign, the package checks the served manifest's signature and every file's MD5.
TEST_F(HotUpdate, ASignedPackUpdatesWithItsSignatureAndDigestsChecked) {
  work.Write("key.pem", quill::test::NewSigningKeyPem());
  // The packs from SetUp are unsigned, so the tree goes back to the old version and both are made
  // again. They use the same folder names, which SetFolders and UpdateFrom rely on.
  work.Write("src/version.txt", "1.0.0.1");
  work.Write("src/lua/news.lua", "return 'old news'");
  work.Write("src/assets/text/greeting.txt", "hello from 1.0.0.1");
  Pack("v1", {"--sign", work.str() + "/key.pem"});
  work.Write("src/version.txt", "1.0.0.2");
  work.Write("src/lua/news.lua", "return 'new news'");
  work.Write("src/assets/text/greeting.txt", "hello from 1.0.0.2");
  Pack("v2", {"--sign", work.str() + "/key.pem"});
  ASSERT_TRUE(fs::exists(work.path() / "v1/package/src.pub"));
  BackgroundProcess serve(QUILL_BINARY, {"serve", "--content", work.str() + "/v2/content", "--port", "0"});
  std::string line = serve.WaitForLine("quill serve: content of");
  ASSERT_FALSE(line.empty()) << serve.output();
  // Created before UpdateFrom so that the boot, the download and the restart all fall within the
  // capture.
  engine::LogCapture log;
  UpdateFrom(line.substr(line.find("http://")));
  EXPECT_EQ(serve.Stop(), 0);
  EXPECT_NE(serve.output().find("GET /src.json.sig?version=1.0.0.2 -> 200"), std::string::npos) << serve.output();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0u);
}

// A port nobody listens on right now.
int FreePort() {
  // The kernel picks the port at bind, getsockname reads it back, and the close frees it for
  // nginx, whose configuration needs a fixed number.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

// Opens a real connection to learn whether a server is listening yet.
bool Accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

TEST_F(HotUpdate, TheSameUpdateWorksFromNginxServingTheContentTree) {
  const char* nginx = "/usr/sbin/nginx";
  if (!fs::exists(nginx)) GTEST_SKIP() << "nginx is not installed (scripts/setup.sh installs it)";
  // nginx's workers may run as another user: the tree must be readable by others.
  fs::permissions(work.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  const int port = FreePort();
  const std::string dir = work.str() + "/nginx";
  fs::create_directories(dir + "/temp");
  work.Write("nginx/nginx.conf", "daemon off;\nworker_processes 1;\npid " + dir + "/nginx.pid;\nerror_log " + dir +
                                     "/error.log;\nevents { worker_connections 64; }\nhttp {\n  access_log " + dir +
                                     "/access.log;\n  client_body_temp_path " + dir + "/temp/body;\n  proxy_temp_path " +
                                     dir + "/temp/proxy;\n  fastcgi_temp_path " + dir + "/temp/fastcgi;\n  uwsgi_temp_path " +
                                     dir + "/temp/uwsgi;\n  scgi_temp_path " + dir + "/temp/scgi;\n"
                                     "  types { application/octet-stream ab; text/plain txt; application/json json; }\n"
                                     "  server {\n    listen 127.0.0.1:" + std::to_string(port) + ";\n    root " + work.str() +
                                     "/v2/content;\n    location / { try_files $uri =404; }\n  }\n}\n");
  // SIGQUIT asks nginx for a graceful stop, and -e sends errors from before the configuration is
  // read to the same log.
  BackgroundProcess server(nginx, {"-p", dir, "-c", dir + "/nginx.conf", "-e", dir + "/error.log"}, SIGQUIT);
  bool up = false;
  // Up to 250 tries, 20 ms apart, give nginx about five seconds to start.
  for (int i = 0; i < 250 && !up; ++i) {
    up = Accepts(port);
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!up) GTEST_SKIP() << "nginx did not start: " << server.output() << work.Read("nginx/error.log");
  UpdateFrom("http://127.0.0.1:" + std::to_string(port));
  // Waits for nginx to exit before its access log is read.
  server.Stop();
  std::string access = work.Read("nginx/access.log");
  EXPECT_NE(access.find("GET /resources/code.ab?version=1.0.0.2 HTTP/1.1\" 200"), std::string::npos) << access;
}

}  // namespace
