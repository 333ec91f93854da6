/*
 * Starts the serve command and checks it from outside, by its output and over HTTP. Bad arguments
 * have to end it with exit code 2 and a clear first line. For the range requests it stays running
 * in the background: the test waits for the line that names its address, connects a client to that
 * address, compares each reply, and then stops it.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include "support/process.h"
#include "support/temp_dir.h"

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
    // Only the first line is compared, newline included, so more text may follow it.
    EXPECT_EQ(run.output.substr(0, run.output.find('\n') + 1), c.line);
  }

  quill::test::TempDir out;
  // A content folder with a version.txt is enough for the parent to be recognised as pack output,
  // and the message then names the folder to serve.
  out.Write("content/version.txt", "1.0.0.1");
  auto packOutput = quill::test::RunProcess(QUILL_BINARY, {"serve", "--content", out.str(), "--port", "0"}, 10);
  EXPECT_EQ(packOutput.exitCode, 2);
  EXPECT_EQ(packOutput.output, "quill serve: '" + out.str() + "' is what quill pack wrote; its content tree is '" + out.str() +
                                   "/content'\n");
}

// A download worker's retry continues with "Range: bytes=N-"; the content server honours it.
TEST(QuillServe, TheContentServerAnswersARangeWithThePartAskedFor) {
  quill::test::TempDir tree;
  std::string body;
  // The letters a to z repeated up to 1000 bytes. Byte 300 is 'o', since 300 % 26 is 14, so a
  // reply that started at 0 or a few bytes off would not match.
  for (int i = 0; i < 1000; ++i) body += static_cast<char>('a' + i % 26);
  tree.Write("resources/big.ab", body);
  // Port 0 lets the system choose a free port, so the address must be read from the line the
  // server prints.
  quill::test::BackgroundProcess serve(QUILL_BINARY, {"serve", "--content", tree.str(), "--port", "0"});
  const std::string line = serve.WaitForLine("quill serve: content of");
  ASSERT_FALSE(line.empty()) << serve.output();
  httplib::Client client(line.substr(line.find("http://")));
  const struct {
    const char* range;
    int status;
    std::string body;
    // Both ends of a range are inclusive: 0-9 is ten bytes, and an open range from 300 ends at
    // 999, the last of 1000.
    const char* contentRange;
  } cases[] = {
      {"", 200, body, ""},
      {"bytes=300-", 206, body.substr(300), "bytes 300-999/1000"},
      {"bytes=0-9", 206, body.substr(0, 10), "bytes 0-9/1000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    httplib::Headers headers;
    // The first case sends no Range header and has to get the full body with status 200 and no
    // Content-Range.
    if (*c.range) headers.emplace("Range", c.range);
    auto reply = client.Get("/resources/big.ab?version=1.0.0.2", headers);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    EXPECT_EQ(reply->body, c.body);
    EXPECT_EQ(reply->get_header_value("Content-Range"), c.contentRange);
  }
  EXPECT_EQ(serve.Stop(), 0);
}

}  // namespace
