#include <gtest/gtest.h>

#include <filesystem>

#include "game_server/game_server.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using quill::test::RunProcess;

// The demo's sources packed and run as `make demo` runs them, with the development game
// server beside it: the application uses the host's classes, talks to the server, then asks to
// quit, and the run ends there with exit code 0. Frames are paced in real time, as socket
// time-outs run on the frame clock.
TEST(QuillDemo, ThePackedDemoBootsRunsItsApplicationAndQuits) {
  quill::test::TempDir work;
  auto pack = RunProcess(QUILL_BINARY, {"pack", QUILL_DEMO, work.str() + "/out"});
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  quill::tools::GameServer server({.keySeed = 20261224, .keyPrefix = "QuillDemo-KeyPrefix!"});
  work.Write("out/package/gameserver.txt", "127.0.0.1:" + std::to_string(server.port()) + "\n");
  auto run = RunProcess(QUILL_BINARY, {"run", work.str() + "/out/package", "--headless", "--persistent", work.str() + "/persistent",
                                       "--cache", work.str() + "/cache", "--data", work.str() + "/data", "--frames",
                                       "1800", "--fps", "120"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const char* line : {"Scene loaded: init", "[demo] APP required", "[demo] no content server named",
                           "[demo] text asset: Welcome", "[demo] news: nothing new yet",
                           "[demo] sprite \"badge\": 32 x 32 pixels", "[demo] hero awake; its badge is \"Badge\"",
                           "[demo] instantiated Hero(Clone)", "[demo] a routine waited a quarter of a second",
                           "[demo] the game server handed out its key seed",
                           "[demo] message 258 (greeting) answered with command 1001, 19 bytes",
                           "[demo] message 259 (compressed echo) answered with command 2, 1200 bytes",
                           "[demo] every request to the game server was answered",
                           "updates; the demo asks to quit"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("quill run: 1800 frames"), std::string::npos);  // it quit before the limit
}

// Without a game server the network part is skipped and the demo still ends.
TEST(QuillDemo, WithoutAGameServerTheDemoSkipsTheNetworkPart) {
  quill::test::TempDir work;
  ASSERT_EQ(RunProcess(QUILL_BINARY, {"pack", QUILL_DEMO, work.str() + "/out"}).exitCode, 0);
  auto run = RunProcess(QUILL_BINARY, {"run", work.str() + "/out/package", "--headless", "--persistent", work.str() + "/persistent",
                                       "--cache", work.str() + "/cache", "--data", work.str() + "/data", "--frames",
                                       "1800", "--unthrottled"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("[demo] no game server given; the network part is skipped"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
}

// `make demo`'s hot update: the package at its first version, a content tree of demo/next over
// demo/ served by `quill serve`; the demo updates, restarts its resource side and shows the change.
TEST(QuillDemo, ThePackageUpdatesItselfFromTheContentServerAndShowsWhatChanged) {
  namespace fs = std::filesystem;
  quill::test::TempDir work;
  ASSERT_EQ(RunProcess(QUILL_BINARY, {"pack", QUILL_DEMO, work.str() + "/out"}).exitCode, 0);
  fs::copy(QUILL_DEMO, work.path() / "next", fs::copy_options::recursive);
  fs::remove_all(work.path() / "next/next");
  fs::copy(fs::path(QUILL_DEMO) / "next", work.path() / "next",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  auto pack = RunProcess(QUILL_BINARY, {"pack", work.str() + "/next", work.str() + "/next-out", "--since", work.str() + "/out/content"});
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  EXPECT_NE(pack.output.find("2 changed files"), std::string::npos) << pack.output;
  quill::test::BackgroundProcess serve(QUILL_BINARY, {"serve", "--content", work.str() + "/next-out/content", "--port", "0"});
  std::string line = serve.WaitForLine("quill serve: content of");
  ASSERT_FALSE(line.empty()) << serve.output();
  work.Write("data/content-server.txt", line.substr(line.find("http://")));
  auto run = RunProcess(QUILL_BINARY, {"run", work.str() + "/out/package", "--headless", "--persistent", work.str() + "/persistent",
                                       "--cache", work.str() + "/cache", "--data", work.str() + "/data", "--frames",
                                       "3600", "--fps", "240"});  // real frames: the transfers take real time
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const char* expected : {"[demo] the content server offers a revision of", "now at version 1.0.0.2",
                               "[demo] changed: the text asset was \"Welcome to the Quill demo. This text",
                               "[demo] text asset: Welcome to the Quill demo, updated",
                               "[demo] news: version 1.0.0.2 arrived through the hot update",
                               "[demo] hero ran 30 updates; the demo asks to quit"})
    EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
  EXPECT_EQ(work.Read("persistent/src/version.txt"), "1.0.0.2");
}

}  // namespace
