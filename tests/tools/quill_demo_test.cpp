#include <gtest/gtest.h>

#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using quill::test::RunProcess;

// The demo's sources packed and run as `make demo` runs them: the application uses the host's
// classes, then asks to quit, and the run ends there with exit code 0.
TEST(QuillDemo, ThePackedDemoBootsRunsItsApplicationAndQuits) {
  quill::test::TempDir work;
  auto pack = RunProcess(QUILL_BINARY, {"pack", QUILL_DEMO, work.str() + "/out"});
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  auto run = RunProcess(QUILL_BINARY, {"run", work.str() + "/out/package", "--persistent", work.str() + "/persistent",
                                       "--cache", work.str() + "/cache", "--data", work.str() + "/data", "--frames",
                                       "1800", "--unthrottled"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const char* line : {"Scene loaded: init", "[demo] APP required", "[demo] text asset: Welcome",
                           "[demo] sprite \"badge\": 32 x 32 pixels", "[demo] hero awake; its badge is \"Badge\"",
                           "[demo] instantiated Hero(Clone)", "[demo] a routine waited a quarter of a second",
                           "[demo] hero ran 30 updates; the demo asks to quit"})
    EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("quill run: 1800 frames"), std::string::npos);  // it quit before the limit
}

}  // namespace
