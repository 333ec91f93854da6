#pragma once
// The runtime's composite formatting, as the scripts know it from their log calls:
// "{index[,alignment][:formatString]}" items replaced by the arguments, "{{" and "}}" for
// literal braces.
//
// The arguments arrive as text (the binding layer has already turned each value into its
// text), so a format string after ":" is accepted and, as for any text argument, has no
// effect. A positive alignment pads on the left, a negative one on the right, counting UTF-16
// code units. An index or alignment of a million or more is refused, as the runtime does.
#include <string>
#include <string_view>
#include <vector>

namespace Quill {

struct CompositeResult {
  bool ok = false;
  // The formatted line, or the reason the format was refused.
  std::string text;
};

CompositeResult FormatComposite(std::string_view format, const std::vector<std::string>& arguments);

}  // namespace Quill
