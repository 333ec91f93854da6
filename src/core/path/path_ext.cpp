#include "core/path/path_ext.h"

#include <algorithm>
#include <vector>

namespace Quill {
namespace {

std::vector<std::string_view> Split(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find_first_of("\\/"); at != std::string_view::npos;
       at = text.find_first_of("\\/", start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

std::string PathExt::Format(std::string_view input) {
  std::string text(input);
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

std::optional<std::string> PathExt::RelativeToAbsolute(const std::optional<std::string>& relativePath) {
  if (!relativePath) return std::nullopt;
  std::vector<std::string_view> kept;
  for (std::string_view part : Split(*relativePath)) {
    if (part == ".") continue;
    // A ".." with nothing left to climb out of is kept, and a kept ".." is never climbed out
    // of: "../../b" stays as it is instead of collapsing to "b".
    if (part == ".." && !kept.empty() && kept.back() != "..") {
      kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string joined;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) joined += '/';
    joined += kept[i];
  }
  return joined;
}

}  // namespace Quill
