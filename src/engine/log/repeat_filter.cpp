/*
 * Decides which lines are written, by comparing each text with a bounded list of those shown
 * before. Pass counts repeats and Flush hands out what is left.
 */
#include "engine/log/repeat_filter.h"

#include <algorithm>

namespace engine {

std::string RepeatFilter::Note(const Seen& seen) {
  std::string_view first(seen.text);
  first = first.substr(0, first.find('\n'));
  return "repeated " + std::to_string(seen.pending) + (seen.pending == 1 ? " time: " : " times: ") + std::string(first);
}

std::vector<std::string> RepeatFilter::Pass(std::string_view text, double now) {
  std::vector<std::string> out;
  auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.text == text; });
  if (it == seen_.end()) {
    if (seen_.size() >= remembered_) {
      // The line about to be forgotten tells its untold repeats first, or they would be lost.
      if (seen_.front().pending > 0) out.push_back(Note(seen_.front()));
      seen_.erase(seen_.begin());
    }
    seen_.push_back({std::string(text), 0, now});
    out.emplace_back(text);
    return out;
  }
  ++it->pending;
  // A text shown at 10.0 and repeated at 10.2, 10.5 and 11.1 gives nothing twice, then "repeated 3
  // times".
  if (now - it->told >= 1.0) {
    out.push_back(Note(*it));
    it->pending = 0;
    it->told = now;
  }
  return out;
}

std::vector<std::string> RepeatFilter::Flush() {
  std::vector<std::string> out;
  for (Seen& seen : seen_) {
    if (seen.pending == 0) continue;
    out.push_back(Note(seen));
    seen.pending = 0;
  }
  return out;
}

}  // namespace engine
