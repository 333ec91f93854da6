#include <gtest/gtest.h>

#include "support/process.h"

namespace {

TEST(QuillServe, BadInvocationsGiveAClearLineAndANonZeroExit) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      {{"serve"}, "quill serve: name what to serve\n"},
      {{"serve", "--content", "/nonexistent/tree"}, "quill serve: content folder '/nonexistent/tree' does not exist\n"},
      {{"serve", "--content", "/tmp", "--port", "70000"}, "quill serve: --port wants a whole number from 0 to 65535, not '70000'\n"},
      {{"serve", "--content", "/tmp", "--game"}, "quill serve: unknown option --game\n"},
      {{"serve", "--speech-port", "0"}, "quill serve: give an existing folder for the uploads with --files DIR\n"},
      {{"serve", "--speech-port", "0", "--files", "/tmp", "--api-key", "k"}, "quill serve: give --api-key and --secret-key together\n"},
  };
  for (const Case& c : cases) {
    auto run = quill::test::RunProcess(QUILL_BINARY, c.args);
    EXPECT_EQ(run.exitCode, 2) << c.line;
    EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1), c.line);
  }
}

}  // namespace
