/*
 * Escapes text byte by byte and leaves the reverse, for file addresses, to curl's URL parser.
 * EscapeURL and ToFileURI share AppendEscaped and differ in whether a slash survives;
 * RedirectSchemes looks only at the start of the address.
 */
#include "engine/web/url_text.h"

#include <curl/curl.h>

#include <filesystem>
#include <memory>

#include "engine/web/web_headers.h"

namespace engine {
namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// `keep` is one more character to pass through as it is; '\0' means none, so a zero byte in the
// text still becomes "%00".
void AppendEscaped(std::string& out, std::string_view text, char keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char ch : text) {
    // Unsigned, because a negative char would make the shift below index outside kHex. Byte 0xC3
    // gives 12 and 3, hence "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) || (keep != '\0' && ch == keep)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
}

}  // namespace

std::string EscapeURL(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text, '\0');
  return out;
}

std::string ToFileURI(std::string_view path) {
  // An empty path has no absolute form; "file://" alone then fails in the request with curl's
  // own error instead of throwing here.
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(std::filesystem::path(path), ec)
                                   .lexically_normal()
                                   .generic_string();
  std::string out = "file://";
  AppendEscaped(out, absolute, '/');
  return out;
}

std::string FilePathOfURI(const std::string& url) {
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), &curl_url_cleanup);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
  auto part = [&](CURLUPart which, unsigned flags) {
    char* text = nullptr;
    std::string value;
    if (curl_url_get(parsed.get(), which, &text, flags) == CURLUE_OK && text) value = text;
    // curl allocates the text of a part, so it is copied into value first and then released with
    // curl_free, which accepts null.
    curl_free(text);
    return value;
  };
  if (part(CURLUPART_SCHEME, 0) != "file") return {};
  return part(CURLUPART_PATH, CURLU_URLDECODE);
}

const char* RedirectSchemes(std::string_view url) {
  constexpr std::string_view kSecure = "https:";
  const bool secure = url.size() >= kSecure.size() && EqualsIgnoreCase(url.substr(0, kSecure.size()), kSecure);
  return secure ? "https" : "http,https";
}

}  // namespace engine
