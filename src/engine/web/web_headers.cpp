/*
 * Checks, compares and trims header text by plain ASCII rules, independent of the locale. It works
 * on views without copying, so the result of TrimHeaderSpace points into the caller's text and
 * must not outlive it. Unusable status lines give 0 instead of an exception.
 */
#include "engine/web/web_headers.h"

#include <algorithm>

namespace engine {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool IsHttpToken(std::string_view text) {
  static constexpr std::string_view kMarks = "!#$%&'*+-.^_`|~";
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           kMarks.find(c) != std::string_view::npos;
  });
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view TrimHeaderSpace(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

long ParseStatusCode(std::string_view statusLine) {
  // "HTTP/<version> <three digits>[ <reason>]"
  if (statusLine.substr(0, 5) != "HTTP/") return 0;
  const std::size_t space = statusLine.find(' ');
  // Three characters must follow the space: in "HTTP/1.1 404" it is at index 8, so at least 12
  // characters are needed and the loop reads 9 to 11.
  if (space == std::string_view::npos || statusLine.size() < space + 4) return 0;
  long code = 0;
  for (std::size_t i = space + 1; i < space + 4; ++i) {
    const char c = statusLine[i];
    if (c < '0' || c > '9') return 0;
    code = code * 10 + (c - '0');
  }
  // A fourth digit, as in "HTTP/2 2000", rejects the line instead of yielding 200.
  if (statusLine.size() > space + 4 && statusLine[space + 4] != ' ') return 0;
  return code;
}

}  // namespace engine
