#pragma once
// The engine's log: information, warning and error lines to standard error, and captures
// that tests (and the on-screen console) read. A warning or error identical to a recent one
// is counted on standard error instead of shown again (captures see every line).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Debug {
 public:
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Lines still go to standard error; set false to keep a noisy test quiet.
  static void SetEcho(bool echo);
  // Lines below `lowest` are not echoed (captures still see them).
  static void SetShownLevel(LogLevel lowest);
  // Echoes the repeat counts of warnings and errors not yet told.
  static void Flush();
};

// Records every line written while it lives. Captures nest; each sees all lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // Lines of `level` whose text contains `part`.
  std::size_t Count(LogLevel level, std::string_view part) const;
  bool Has(LogLevel level, std::string_view part) const { return Count(level, part) > 0; }
  // Lines of `level` equal to `text` exactly.
  std::size_t CountExact(LogLevel level, std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  friend class Debug;
  std::vector<LogLine> lines_;
};

}  // namespace engine
