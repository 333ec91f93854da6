// Request bodies and header text, byte for byte.
#include "engine/web/web_form.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/web/url_text.h"
#include "engine/web/web_headers.h"

namespace engine {
namespace {

// Builds the string from the byte range, so zero bytes inside a body are kept.
std::string Text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(WebForm, EscapeURLKeepsOnlyUnreservedCharacters) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A space becomes %20 and not a plus sign, and a literal plus is escaped too. A character
  // outside ASCII is escaped byte by byte: the one here is three bytes in UTF-8, hence three
  // escapes.
  for (const Case c :
       {Case{"AZaz09-._~", "AZaz09-._~"}, Case{"a b", "a%20b"}, Case{"a&b=c", "a%26b%3Dc"},
        Case{"100%+/?#", "100%25%2B%2F%3F%23"}, Case{"语", "%E8%AF%AD"}, Case{"", ""}}) {
    EXPECT_EQ(EscapeURL(c.in), c.out) << c.in;
  }
  // The explicit length lets the zero byte reach the escaper.
  EXPECT_EQ(EscapeURL(std::string_view("\0\n", 2)), "%00%0A");
}

TEST(WebForm, RedirectsNeverLeaveForAFileNorFromHttpsToHttp) {
  struct Case {
    const char* url;
    const char* schemes;
  };
  // A request that starts on https may be redirected to https alone, whatever the case of its
  // scheme. Everything else gets http and https, including a file URL and the bare word "https",
  // which has no "://" after it.
  for (const Case c : {Case{"https://speech.example/token?k=1", "https"}, Case{"HTTPS://a/b", "https"},
                       Case{"http://127.0.0.1/x", "http,https"}, Case{"file:///tmp/x", "http,https"},
                       Case{"https", "http,https"}, Case{"", "http,https"}})
    EXPECT_STREQ(RedirectSchemes(c.url), c.schemes) << c.url;
}

TEST(WebForm, UrlFormJoinsEscapedPairsInOrder) {
  // Names are escaped as well as values, so an "&" inside a name cannot split the pair. An empty
  // value keeps its "=" sign, and a form without fields gives an empty body.
  const EncodedForm form = EncodeUrlForm({{"tex", "你好 world"}, {"a&b", "1=2"}, {"empty", ""}});
  EXPECT_EQ(form.contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(Text(form.body), "tex=%E4%BD%A0%E5%A5%BD%20world&a%26b=1%3D2&empty=");
  EXPECT_TRUE(EncodeUrlForm({}).body.empty());
}

TEST(WebForm, MultipartLayoutWithAGivenBoundary) {
  // The parts cover the three header shapes: a text part has neither file name nor type, a file
  // part without a given type is sent as application/octet-stream, and an empty file name or type
  // leaves that piece out. The content is followed by its own line end, so "RI" with a trailing
  // line break shows two in a row.
  const EncodedForm form =
      EncodeMultipart({MultipartPart::Text("time", "12"),
                       MultipartPart::File("uploadFile", {'R', 'I', '\r', '\n'}, "clip_1_2_4_3"),
                       MultipartPart::File("audio", {0x00, 0xff}, "", "")},
                      "XYZ");
  EXPECT_EQ(form.contentType, "multipart/form-data; boundary=XYZ");
  EXPECT_EQ(Text(form.body),
            std::string(
                "--XYZ\r\n"
                "Content-Disposition: form-data; name=\"time\"\r\n\r\n"
                "12\r\n"
                "--XYZ\r\n"
                "Content-Disposition: form-data; name=\"uploadFile\"; filename=\"clip_1_2_4_3\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n"
                "RI\r\n\r\n"
                "--XYZ\r\n"
                "Content-Disposition: form-data; name=\"audio\"\r\n\r\n") +
                std::string("\0\xff", 2) + "\r\n--XYZ--\r\n");
}

TEST(WebForm, MultipartNamesCannotBreakThePartHeaders) {
  const EncodedForm form = EncodeMultipart(
      {MultipartPart::File("a\"\r\nX-Evil: 1", {'x'}, "f\"\n.wav", "audio/wav\r\nX-Evil: 2")}, "B");
  const std::string body = Text(form.body);
  // A line break copied from a name, file name or type would begin a header line of its own. In
  // the two names the quote, CR and LF appear as %22, %0D and %0A.
  EXPECT_EQ(body.find("\r\nX-Evil"), std::string::npos) << body;
  EXPECT_NE(body.find("name=\"a%22%0D%0AX-Evil: 1\"; filename=\"f%22%0A.wav\""), std::string::npos)
      << body;
}

TEST(WebForm, RandomBoundaryFramesTheBodyAndDiffersEachTime) {
  const EncodedForm form = EncodeMultipart({MultipartPart::Text("a", "QuillFormBoundary")});
  const std::string prefix = "multipart/form-data; boundary=";
  ASSERT_EQ(form.contentType.rfind(prefix, 0), 0u);
  const std::string boundary = form.contentType.substr(prefix.size());
  // The boundary is longer than the word used as the part's content, so that content cannot
  // contain it.
  EXPECT_GT(boundary.size(), std::string("QuillFormBoundary").size());
  const std::string body = Text(form.body);
  EXPECT_EQ(body.rfind("--" + boundary + "\r\n", 0), 0u);
  // The closing delimiter has two extra dashes at its end, which tells a reader that no part
  // follows.
  EXPECT_NE(body.find("\r\n--" + boundary + "--\r\n"), std::string::npos);
  // A form without parts still gets a boundary of its own.
  EXPECT_NE(EncodeMultipart({}).contentType, form.contentType);
}

TEST(WebHeaders, StatusCodesAndTokens) {
  struct Case {
    const char* line;
    long code;
  };
  // The code must be exactly three digits after an HTTP version: "20", "2000" and "x04" all give
  // 0, as does another protocol's name. The reason phrase may be missing.
  for (const Case c :
       {Case{"HTTP/1.1 404 Not Found", 404}, Case{"HTTP/2 200", 200}, Case{"HTTP/1.0 206 ", 206},
        Case{"HTTP/1.1 20", 0}, Case{"HTTP/1.1 2000 x", 0}, Case{"ICY 200 OK", 0},
        Case{"HTTP/1.1 x04 Bad", 0}, Case{"", 0}}) {
    EXPECT_EQ(ParseStatusCode(c.line), c.code) << c.line;
  }
  EXPECT_TRUE(IsHttpToken("X-Custom_1.2~!"));
  // Each of these breaks the token rule in its own way: empty, a space, a colon, a control
  // character and a letter outside ASCII.
  for (const char* bad : {"", "a b", "a:b", "a\r", "名"}) EXPECT_FALSE(IsHttpToken(bad)) << bad;
  EXPECT_TRUE(EqualsIgnoreCase("Content-TYPE", "content-type"));
  EXPECT_FALSE(EqualsIgnoreCase("Content-Type", "Content-Typ"));
  // Spaces, tabs and line ends go from both ends, while the space inside the value stays.
  EXPECT_EQ(TrimHeaderSpace(" \t v a \r\n"), "v a");
}

}  // namespace
}  // namespace engine
