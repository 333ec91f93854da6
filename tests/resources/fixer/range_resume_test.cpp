// A retried transfer continues the bytes it kept with a range request; a server that ignores
// the range sends the whole file, and one that resumes at the wrong place is not believed.
#include <random>

#include "update_fixture.h"

namespace update_test {
namespace {

class RangeResumeTest : public UpdateTest {};

// Bytes that do not compress, so the served file is as long as the content.
std::string Noise(std::size_t size) {
  std::mt19937 random(11);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(random() & 0xff);
  return text;
}

TEST_F(RangeResumeTest, ABrokenTransferIsContinuedWhereItStopped) {
  const std::string content = Noise(256 * 1024);
  const std::string served = Deflate(content);
  const std::size_t cut = served.size() / 3;
  struct Case {
    const char* name;
    // The answer to the retry, which asks for "bytes=<cut>-".
    std::function<HttpReply(const HttpRequest&)> retry;
    int requests;
  };
  const Case cases[] = {
      {"honours ranges", [&](const HttpRequest& r) { return quill::test::RangedReply(r, served); }, 2},
      {"ignores ranges", [&](const HttpRequest&) { return HttpReply::Text(200, served); }, 2},
      // 206 from the start of the file: appending it would corrupt the file, so the attempt
      // fails and the next one fetches the whole file.
      {"resumes elsewhere",
       [&](const HttpRequest& r) {
         if (r.Header("Range").empty()) return HttpReply::Text(200, served);
         HttpReply wrong = HttpReply::Text(206, served.substr(0, served.size() - cut));
         wrong.headers.emplace_back("Content-Range", "bytes 0-" + std::to_string(served.size() - cut - 1) + "/" +
                                                         std::to_string(served.size()));
         return wrong;
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartOver();
    Installed("1.0.0.1", {});
    auto retry = c.retry;
    Publish("1.0.0.2", {{"resources/big", {content, false, [&served, cut, retry](const HttpRequest& r, int n) {
                           if (n > 1) return retry(r);
                           HttpReply broken = HttpReply::Text(200, served);
                           broken.truncateAt = cut;
                           return broken;
                         }}}});
    ASSERT_EQ(Check().needs, 1);
    engine::LogCapture log;
    EXPECT_EQ(ReviseToEnd(), 1);
    EXPECT_FALSE(SRCFixer::downloadErrorHappen);
    EXPECT_EQ(Local("resources/big.ab"), content);
    EXPECT_EQ(SRCFixer::GetCurOffset(), static_cast<std::int32_t>(served.size()));
    EXPECT_EQ(Hits("resources/big"), c.requests);
    std::vector<std::string> ranges;
    for (const HttpRequest& r : server->requests())
      if (r.path == "/res/resources/big.ab") ranges.push_back(r.Header("Range"));
    ASSERT_GE(ranges.size(), 2u);
    EXPECT_EQ(ranges[0], "");
    EXPECT_EQ(ranges[1], "bytes=" + std::to_string(cut) + "-");
    if (c.requests == 3) {
      EXPECT_TRUE(log.Has(engine::LogLevel::Error, "the server resumed at another place than byte " + std::to_string(cut)));
      EXPECT_EQ(ranges[2], "");
    }
    // Nothing of the transfer is left beside the installed file.
    EXPECT_FALSE(fs::exists(persistent.path() / "src/resources/.big.ab.part"));
  }
}

TEST_F(RangeResumeTest, ANewRunStartsAFileAfreshWhateverAnEarlierOneLeft) {
  const std::string content = "a file of this version";
  Installed("1.0.0.1", {});
  // Bytes kept by an earlier process, of another version of the file.
  persistent.Write("src/resources/.a.ab.part", "stale bytes of another version");
  Publish("1.0.0.2", {{"resources/a", {content}}});
  ASSERT_EQ(Check().needs, 1);
  EXPECT_EQ(ReviseToEnd(), 1);
  EXPECT_EQ(Local("resources/a.ab"), content);
  ASSERT_EQ(Hits("resources/a"), 1);
  for (const HttpRequest& r : server->requests())
    if (r.path == "/res/resources/a.ab") EXPECT_EQ(r.Header("Range"), "");
  EXPECT_FALSE(fs::exists(persistent.path() / "src/resources/.a.ab.part"));
}

}  // namespace
}  // namespace update_test
