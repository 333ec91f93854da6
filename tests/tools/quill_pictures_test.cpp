// What `quill run` saves of a run: pictures of chosen frames and the frame times, and what
// `quill stats` makes of the times.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/asset/image_decode.h"
#include "support/pictures.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using quill::test::RunProcess;

// Reads the whole file into memory and decodes it. A file that cannot be opened leaves the byte
// vector empty, so the decoder is handed nothing. The decoder's error text is dropped here;
// callers only learn whether there is a picture, and have to check that before using it.
std::optional<engine::DecodedImage> ReadPicture(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string error;
  return engine::DecodeImage(bytes, error);
}

// getline strips the line ends and adds no empty entry for a newline that closes the file, so the
// size of the result is the number of lines written.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// Each test gets its own temporary folder with a freshly packed game, because gtest builds a new
// fixture object and calls SetUp for each one.
class QuillPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    // The splash shows this picture in the middle of the screen, fading it in over a second.
    auto png = quill::test::SolidPng(64, 32, 200, 100, 50);
    root.Write("src/package/launcher.png", std::string(png.begin(), png.end()));
    root.Write("src/version.txt", "1.0.0.1");
    root.Write("src/lua/APP.lua", "engine.Debug.Log('APP idles')");
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a package
    // that was not packed.
    ASSERT_EQ(RunProcess(QUILL_BINARY, {"pack", root.str() + "/src", root.str() + "/out"}).exitCode, 0);
  }
  // Runs the packed game without a window at a fixed 320x180, which the pixel positions in the
  // tests rely on. The extra arguments go after the fixed ones.
  quill::test::ProcessResult Run(std::vector<std::string> extra) {
    std::vector<std::string> args{"run", root.str() + "/out/package", "--persistent", root.str() + "/persistent",
                                  "--cache", root.str() + "/cache", "--headless", "--unthrottled", "--screen", "320x180"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProcess(QUILL_BINARY, args, 60);
  }
  quill::test::TempDir root;
};

TEST_F(QuillPictures, ScreenshotsShowTheChosenFramesAndTheStatsCountEveryFrame) {
  // Nothing in the test creates the shots folder, so reading the two pictures back also shows that
  // the run made it.
  const std::string early = root.str() + "/shots/early.png", late = root.str() + "/shots/late.png";
  const std::string stats = root.str() + "/stats.csv", never = root.str() + "/shots/never.png";
  // One option may be given several times. With 100 frames, frames 1 and 90 are reached and 101 is
  // the first that is not.
  auto run = Run({"--frames", "100", "--screenshot", "1:" + early, "--screenshot", "90:" + late, "--screenshot",
                  "101:" + never, "--stats", stats});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // A frame past the run's end is said, not silently left out.
  EXPECT_NE(run.output.find("[warn] quill run: the run ended at frame 100, before frame 101; '" + never + "' is not written"),
            std::string::npos)
      << run.output;
  // A stream on a file that does not exist fails to open, so good() being false means that no
  // picture was left behind.
  EXPECT_FALSE(std::ifstream(never).good());
  EXPECT_EQ(run.output.find("before frame 90"), std::string::npos) << run.output;
  auto first = ReadPicture(early), faded = ReadPicture(late);
  // Fatal, because the lines below dereference both optionals.
  ASSERT_TRUE(first && faded) << run.output;
  ASSERT_EQ(faded->width, 320);
  ASSERT_EQ(faded->height, 180);
  // Four bytes a pixel, rows from the top without padding. For 320x180 the centre is row 90,
  // column 160: (90 * 320 + 160) * 4 = 115840 is the offset of its red byte. The fourth byte of
  // the pixel is not compared.
  auto centre = [](const engine::DecodedImage& p) {
    const std::uint8_t* c = &p.rgba[(static_cast<std::size_t>(p.height / 2) * p.width + p.width / 2) * 4];
    return std::vector<int>{c[0], c[1], c[2]};
  };
  EXPECT_EQ(centre(*faded), (std::vector<int>{200, 100, 50})) << "the picture, faded in";
  EXPECT_NE(centre(*first), (std::vector<int>{200, 100, 50})) << "not yet loaded on the first frame";

  auto lines = Lines(stats);
  // One header line and one row for each of the 100 frames.
  ASSERT_EQ(lines.size(), 101u);
  // rfind with position 0 can match only at the very start, so these are prefix tests. Rows count
  // frames from 1, which puts frame 1 at index 1, right after the header.
  EXPECT_EQ(lines.front().rfind("frame,total_ms,web_poll_ms", 0), 0u);
  EXPECT_EQ(lines[1].rfind("1,", 0), 0u);
  EXPECT_EQ(lines.back().rfind("100,", 0), 0u);
  EXPECT_NE(run.output.find("quill run: 100 frames: mean "), std::string::npos) << run.output;

  // quill stats sums the same file up the same way and draws it.
  const std::string plot = root.str() + "/plot.png";
  auto summed = RunProcess(QUILL_BINARY, {"stats", stats, "--plot", plot});
  ASSERT_EQ(summed.exitCode, 0) << summed.output;
  std::size_t at = run.output.find("100 frames: mean ");
  // Cuts from the frame count to the end of that line, leaving off the "quill run: " in front, so
  // that only the figures have to agree between the two commands.
  std::string summary = run.output.substr(at, run.output.find('\n', at) - at);
  EXPECT_NE(summed.output.find(summary), std::string::npos) << summed.output << "\n" << summary;
  auto drawn = ReadPicture(plot);
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->width, 960);
  EXPECT_EQ(drawn->height, 360);
}

// Exit code 2 stands for arguments that are refused, 1 for a well-formed command whose file cannot
// be read or understood.
TEST_F(QuillPictures, BadScreenshotsAndStatsFilesGiveOneClearLine) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* line;
  };
  // The header stops after total_ms, whereas the one a run writes goes on with web_poll_ms.
  root.Write("bad.csv", "frame,total_ms\n1,2\n");
  const Case cases[] = {
      {{"run", "/tmp", "--screenshot", "ten:a.png"}, 2, "quill run: --screenshot wants FRAME:FILE with a frame from 1, not 'ten:a.png'\n"},
      {{"run", "/tmp", "--screenshot", "0:a.png"}, 2, "quill run: --screenshot wants FRAME:FILE with a frame from 1, not '0:a.png'\n"},
      {{"run", "/tmp", "--screenshot", "5:"}, 2, "quill run: --screenshot wants FRAME:FILE with a frame from 1, not '5:'\n"},
      {{"stats"}, 2, "quill stats: give exactly one frame-time file\n"},
      {{"stats", root.str() + "/missing.csv"}, 1, "quill stats: cannot read '"},
      {{"stats", root.str() + "/bad.csv"}, 1, "is not a frame-time file"},
  };
  for (const Case& c : cases) {
    auto run = RunProcess(QUILL_BINARY, c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.back() << "\n" << run.output;
    // A search rather than a comparison, since the last two cases give only the part of the
    // message that does not depend on the temporary path.
    EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
  }
}

// Only where there is a display (ctest runs it again on an Xvfb display where Xvfb is installed).
TEST_F(QuillPictures, InAWindowTheGameIsShownAndTheScreenshotIsTheWindowsPicture) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const std::string shot = root.str() + "/window.png";
  // The arguments are spelled out again because Run() adds --headless each time.
  std::vector<std::string> args{"run", root.str() + "/out/package", "--persistent", root.str() + "/persistent",
                                "--cache", root.str() + "/cache", "--unthrottled", "--screen", "320x180",
                                "--frames", "100", "--screenshot", "90:" + shot};
  auto run = RunProcess(QUILL_BINARY, args, 60);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("window: 320 x 180"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("running headless"), std::string::npos) << run.output;
  auto picture = ReadPicture(shot);
  ASSERT_TRUE(picture) << run.output;
  // The same centre pixel as in the headless test, with the 320x180 size written in.
  const std::uint8_t* c = &picture->rgba[(static_cast<std::size_t>(90) * 320 + 160) * 4];
  EXPECT_EQ((std::vector<int>{c[0], c[1], c[2]}), (std::vector<int>{200, 100, 50}));
}

}  // namespace
