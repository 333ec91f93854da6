#pragma once
// Text helpers for the addresses web requests are given.
#include <string>
#include <string_view>

namespace engine {

// Percent-encodes every byte except the unreserved characters A-Z a-z 0-9 - . _ ~, so the
// result is safe as a query value, a form field or a path segment. A space becomes "%20".
std::string EscapeURL(std::string_view text);

// "file://" followed by the absolute form of `path`, each segment escaped, for reading a local
// file through a web request. A relative path is taken from the current folder.
std::string ToFileURI(std::string_view path);

// The local path a file:// URL names, unescaped; empty for any other or a malformed URL.
std::string FilePathOfURI(const std::string& url);

// The schemes a request to `url` may be redirected to, as curl names them: never a local file,
// and from https never down to plain http, where the address and body (which may carry keys and
// tokens) would travel in the clear.
const char* RedirectSchemes(std::string_view url);

}  // namespace engine
