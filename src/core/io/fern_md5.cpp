/*
 * Digests bytes, text or a stream with OpenSSL's MD5 and prints each digest byte in the requested
 * format. Every From form checks the format first, so a bad one costs no hashing or reading. The
 * data then goes through an Md5 object, and ToText finishes the digest and builds the text.
 */
#include "core/io/fern_md5.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "engine/log/log.h"

namespace {

using Digest = std::array<unsigned char, 16>;

struct ByteFormat {
  bool upper;
  int digits;
};

// "X2" gives upper case with two digits. "x" and "x0" both give one digit, through the max below.
// "x123" is too long, which caps the width at 99.
std::optional<ByteFormat> ParseFormat(std::string_view type) {
  if (type.empty() || (type[0] != 'x' && type[0] != 'X') || type.size() > 3) return std::nullopt;
  int digits = 0;
  for (char c : type.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    digits = digits * 10 + (c - '0');
  }
  return ByteFormat{type[0] == 'X', std::max(digits, 1)};
}

void LogError(std::string_view message) {
  engine::Debug::LogError(fmt::format("FernMD5.From error: {}", message));
}

// Keeps one success flag through all steps: once a call fails, the later ones skip OpenSSL and
// Final returns nothing. Final ends the digest, so it is called once, after the last Update.
class Md5 {
 public:
  Md5() : ctx_(EVP_MD_CTX_new()) { ok_ = ctx_ && EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) == 1; }
  void Update(const void* data, std::size_t size) {
    ok_ = ok_ && EVP_DigestUpdate(ctx_.get(), data, size) == 1;
  }
  std::optional<Digest> Final() {
    Digest digest{};
    unsigned int length = 0;
    ok_ = ok_ && EVP_DigestFinal_ex(ctx_.get(), digest.data(), &length) == 1 && length == digest.size();
    if (!ok_) return std::nullopt;
    return digest;
  }

 private:
  struct Free {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> ctx_;
  bool ok_;
};

std::string ToText(Md5& md5, const ByteFormat& format) {
  std::optional<Digest> digest = md5.Final();
  if (!digest) {
    LogError("the MD5 digest is not available");
    return "";
  }
  std::string text;
  for (unsigned char byte : *digest) {
    // The inner braces take the width from the second argument: byte 0x0A gives "0A" with two
    // digits and "A" with one. Below two digits the text can therefore be shorter than 32
    // characters.
    text += format.upper ? fmt::format("{:0{}X}", byte, format.digits)
                         : fmt::format("{:0{}x}", byte, format.digits);
  }
  return text;
}

std::optional<ByteFormat> CheckedFormat(std::string_view type) {
  std::optional<ByteFormat> format = ParseFormat(type);
  if (!format) LogError(fmt::format("unknown format '{}'", type));
  return format;
}

std::string FromData(const void* data, std::size_t size, std::string_view type) {
  std::optional<ByteFormat> format = CheckedFormat(type);
  if (!format) return "";
  Md5 md5;
  md5.Update(data, size);
  return ToText(md5, *format);
}

}  // namespace

std::string FernMD5::From(const Bytes& bytes, std::string_view type) {
  return FromData(bytes.data(), bytes.size(), type);
}

std::string FernMD5::From(std::string_view text, std::string_view type) {
  return FromData(text.data(), text.size(), type);
}

std::string FernMD5::From(std::istream& stream, std::string_view type) {
  std::optional<ByteFormat> format = CheckedFormat(type);
  if (!format) return "";
  // A stream that failed without reaching its end, such as a file that did not open, is refused.
  // One already at its end passes and gives the digest of no data.
  if (stream.fail() && !stream.eof()) {
    LogError("the stream is not readable");
    return "";
  }
  Md5 md5;
  char buffer[64 * 1024];
  while (stream) {
    stream.read(buffer, sizeof buffer);
    // The last, short read sets the stream's fail state but gcount still holds its bytes, so they
    // are added before the loop condition is tested again.
    md5.Update(buffer, static_cast<std::size_t>(stream.gcount()));
  }
  // Reaching the end also sets the fail state, so only bad marks a real read error.
  if (stream.bad()) {
    LogError("the stream could not be read");
    return "";
  }
  return ToText(md5, *format);
}
