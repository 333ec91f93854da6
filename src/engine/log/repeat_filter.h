#pragma once
// Keeps a flood of identical lines out of the log stream: a line equal to one shown recently
// is counted instead of shown, and the count is told in one "repeated N times" line at most
// once a second for each such line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class RepeatFilter {
 public:
  explicit RepeatFilter(std::size_t remembered = 32) : remembered_(remembered) {}

  // The lines to write for `text` arriving at `now` (seconds): the text itself, a count of
  // its repeats, or nothing.
  std::vector<std::string> Pass(std::string_view text, double now);
  // The counts not yet told.
  std::vector<std::string> Flush();

 private:
  struct Seen {
    std::string text;
    std::size_t pending = 0;
    double told = 0;  // when the text or its last count was written
  };
  static std::string Note(const Seen& seen);

  std::size_t remembered_;
  std::vector<Seen> seen_;  // oldest first
};

}  // namespace engine
