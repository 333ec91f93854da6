/*
 * Decides from the text alone, without touching the file system, whether a name stays below its
 * folder.
 */
#include "core/path/contained_name.h"

namespace Quill {

bool StaysInFolder(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.find('\0') != std::string_view::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  std::size_t start = 0;
  // With "<=" the part after a trailing separator, even an empty one, is looked at too.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    // Whole parts are compared, so "a..b" passes and "a/../b" does not.
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace Quill
