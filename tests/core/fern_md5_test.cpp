/*
 * Checks MD5 digests and the format string that controls how each digest byte is printed in hex.
 * Text, byte and stream inputs must agree, and an unsupported format gives an empty string and an
 * error in the log.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/io/fern_md5.h"
#include "engine/log/log.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

TEST(FernMD5, KnownDigestsInTheUsualFormats) {
  struct Case {
    std::string text;
    const char* type;
    const char* digest;
  };
  // The second byte of the "abc" digest is 0x01: "x2" prints "01", "x" prints "1" and "x4" prints
  // "0001".
  const Case cases[] = {
      {"", "x2", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "x2", "900150983cd24fb0d6963f7d28e17f72"},
      {"abc", "X2", "900150983CD24FB0D6963F7D28E17F72"},
      // No minimum: a byte below 0x10 gives one digit, as the runtime's "x" does.
      {"abc", "x", "90150983cd24fb0d6963f7d28e17f72"},
      {"abc", "x4", "0090000100500098003c00d2004f00b000d60096003f007d002800e1007f0072"},
      {"版本", "x2", "fe2df04a168059a153dcd0f18f75d789"},
  };
  for (const auto& c : cases) EXPECT_EQ(FernMD5::From(std::string_view(c.text), c.type), c.digest) << c.type;
}

TEST(FernMD5, BytesStreamAndTextAgree) {
  std::string text(200 * 1024, 'q');  // longer than one read of the stream
  // One differing byte makes the result depend on position, so blocks taken in the wrong order
  // would show.
  text[1234] = 'z';
  std::istringstream stream(text);
  const std::string expected = FernMD5::From(std::string_view(text), "x2");
  EXPECT_EQ(FernMD5::From(Bytes(text.begin(), text.end()), "x2"), expected);
  EXPECT_EQ(FernMD5::From(stream, "x2"), expected);
  EXPECT_EQ(expected.size(), 32u);
}

TEST(FernMD5, UnknownFormatIsRefusedWithAnError) {
  // The accepted letters are x and X, followed at most by a short width.
  for (const char* type : {"", "y2", "x2a", "x100", "D2"}) {
    LogCapture log;
    EXPECT_EQ(FernMD5::From(std::string_view("abc"), type), "") << type;
    EXPECT_TRUE(log.Has(LogLevel::Error, "FernMD5.From error")) << type;
  }
}

}  // namespace
