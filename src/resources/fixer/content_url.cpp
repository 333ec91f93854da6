/*
 * Builds a file's address, escaping the name piece by piece so its slashes remain separators.
 */
#include "resources/fixer/content_url.h"

#include <fmt/format.h>

#include <string_view>

#include "engine/web/url_text.h"

namespace Quill {

std::string ContentFileURL(const std::string& host, const std::string& name, const std::string& versionCode) {
  std::string path;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find('/', start);
    // In the last segment slash is npos, and substr cuts the oversized count at the name's end.
    path += engine::EscapeURL(std::string_view(name).substr(start, slash - start));
    if (slash == std::string::npos) break;
    path += '/';
    start = slash + 1;
  }
  return fmt::format("{0}/{1}.ab?version={2}", host, path, engine::EscapeURL(versionCode));
}

}  // namespace Quill
