#pragma once
// Header text helpers shared by the request's own headers and the response's.
#include <string_view>

namespace engine {

// An RFC 9110 token: the characters a header name may hold, at least one of them.
bool IsHttpToken(std::string_view text);
// ASCII letters compared without regard to case, as header names are.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// `text` without leading and trailing spaces, tabs and line breaks.
std::string_view TrimHeaderSpace(std::string_view text);
// The status code of a status line such as "HTTP/1.1 404 Not Found"; 0 when the line holds
// none.
long ParseStatusCode(std::string_view statusLine);

}  // namespace engine
