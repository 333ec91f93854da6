#pragma once
// Log lines for the scripts, written with the runtime's composite format (see
// composite_format.h). A format that cannot be applied is reported at error level together
// with the format itself, so the line's intent is not lost.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace Quill {

class DebugLog {
 public:
  DebugLog() = delete;

  static void Info(std::string_view format, const std::vector<std::string>& arguments = {});
  static void Warn(std::string_view format, const std::vector<std::string>& arguments = {});
  static void Error(std::string_view format, const std::vector<std::string>& arguments = {});
  // The colour is not applied: the engine's log has none.
  static void LogColor(const engine::Color& color, std::string_view message);
};

}  // namespace Quill
