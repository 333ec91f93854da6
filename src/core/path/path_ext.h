#pragma once
// Normalising path text written by hand or by another platform.
#include <optional>
#include <string>
#include <string_view>

namespace Quill {

class PathExt {
 public:
  PathExt() = delete;

  // Every "\" becomes "/".
  static std::string Format(std::string_view input);

  // Collapses "." and ".." components; the parts are split at "\" and "/" and joined with "/".
  // A ".." with nothing to climb out of (at the start, or after every earlier component has been
  // consumed, or behind another kept "..") is kept, so "../a/../../b" gives "../../b".
  // Empty components from doubled separators are ordinary components. Nothing in gives nothing.
  static std::optional<std::string> RelativeToAbsolute(const std::optional<std::string>& relativePath);
};

}  // namespace Quill
