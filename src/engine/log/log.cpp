/*
 * Sends each log line two ways: to standard error, subject to the echo switch, the shown level and
 * the repeat filters, and to every living LogCapture. The convenience methods all go through
 * Debug::Write, which makes both deliveries. Flush tells the repeat counts that the filters still
 * hold, so it belongs at the end of a run.
 */
#include "engine/log/log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>

#include "engine/log/repeat_filter.h"

namespace engine {
namespace {

bool g_echo = true;
LogLevel g_shown = LogLevel::Info;
RepeatFilter g_repeats[3];  // by level, so a count is told at its line's level
std::mutex g_repeatsMutex;  // lines come from worker threads too

double Now() {
  // A steady clock keeps the filters' one-second spacing right when the system time is changed.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
std::vector<LogCapture*>& Captures() {
  // Built on first use, so a line logged while other globals are still being constructed finds a
  // valid list.
  static std::vector<LogCapture*> captures;
  return captures;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warn] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}

void Echo(LogLevel level, std::string_view text) {
  // The precision bounds the output because a string_view need not end in a null character.
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

}  // namespace

void Debug::Write(LogLevel level, std::string_view text) {
  if (g_echo && level >= g_shown) {
    // Information lines skip the filter, so identical ones are all shown.
    if (level == LogLevel::Info) {
      Echo(level, text);
    } else {
      // Taken before Now() is read, so times reach the filter in order and the lines of one call
      // are echoed together.
      std::lock_guard lock(g_repeatsMutex);
      for (const std::string& line : g_repeats[static_cast<int>(level)].Pass(text, Now())) Echo(level, line);
    }
  }
  // Outside the echo test: captures also get lines that are switched off, below the shown level or
  // held back as repeats.
  for (LogCapture* capture : Captures()) capture->lines_.push_back({level, std::string(text)});
}

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }
void Debug::SetEcho(bool echo) { g_echo = echo; }
void Debug::SetShownLevel(LogLevel lowest) { g_shown = lowest; }

void Debug::Flush() {
  std::lock_guard lock(g_repeatsMutex);
  for (LogLevel level : {LogLevel::Warning, LogLevel::Error})
    for (const std::string& line : g_repeats[static_cast<int>(level)].Flush()) Echo(level, line);
  std::fflush(stderr);
}

LogCapture::LogCapture() { Captures().push_back(this); }
// Removal is by pointer, so captures may end in any order.
LogCapture::~LogCapture() { std::erase(Captures(), this); }

std::size_t LogCapture::Count(LogLevel level, std::string_view part) const {
  return std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
    return line.level == level && line.text.find(part) != std::string::npos;
  });
}

std::size_t LogCapture::CountExact(LogLevel level, std::string_view text) const {
  return std::count_if(lines_.begin(), lines_.end(),
                       [&](const LogLine& line) { return line.level == level && line.text == text; });
}

}  // namespace engine
