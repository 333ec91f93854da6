/*
 * Sends script log lines to the engine's log. Info, Warn and Error differ only in the level they
 * pass to Write, which expands the format before logging it; LogColor skips the expansion.
 */
#include "core/log/debug_log.h"

#include "core/log/composite_format.h"
#include "engine/log/log.h"

namespace Quill {
namespace {

void Write(engine::LogLevel level, std::string_view format, const std::vector<std::string>& arguments) {
  CompositeResult line = FormatComposite(format, arguments);
  if (line.ok) {
    engine::Debug::Write(level, line.text);
  } else {
    // Here line.text holds the reason for the refusal, not a formatted line.
    engine::Debug::LogError("DebugLog format error: " + line.text + ": " + std::string(format));
  }
}

}  // namespace

void DebugLog::Info(std::string_view format, const std::vector<std::string>& arguments) {
  Write(engine::LogLevel::Info, format, arguments);
}

void DebugLog::Warn(std::string_view format, const std::vector<std::string>& arguments) {
  Write(engine::LogLevel::Warning, format, arguments);
}

void DebugLog::Error(std::string_view format, const std::vector<std::string>& arguments) {
  Write(engine::LogLevel::Error, format, arguments);
}

// The message goes out as it stands, so braces in it need no doubling.
void DebugLog::LogColor(const engine::Color&, std::string_view message) {
  engine::Debug::Log(message);
}

}  // namespace Quill
