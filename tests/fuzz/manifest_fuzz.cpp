// A manifest from the content server: read, written and read again, it keeps every field.
#include <cstdint>
#include <exception>
#include <string_view>

#include "fuzz_check.h"
#include "update/manifest/src_main.h"

namespace {

// Parses the input as a manifest, writes it as text, parses that text and compares both results,
// the lists through the two Same overloads. Input may be refused by an exception or an empty
// result, and either ends the run quietly.
bool Same(const SRCEntry& a, const SRCEntry& b) {
  return a.RelativeName == b.RelativeName && a.Size == b.Size && a.MD5 == b.MD5 && a.crc == b.crc;
}

// Entries are compared in order, so a reordered list counts as different. The size test keeps b[i]
// in range.
bool Same(const std::vector<SRCEntry>& a, const std::vector<SRCEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!Same(a[i], b[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietLog();
  std::optional<SRCMain> first;
  try {
    first = SRCMain::FromText(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return 0;  // refused, as the callers expect
  }
  if (!first) return 0;
  const std::string text = first->ToText();
  // Outside the try block on purpose of the check: text the manifest wrote itself may not be
  // refused, so an exception here ends the run as a failure.
  std::optional<SRCMain> second = SRCMain::FromText(text);
  FUZZ_CHECK(second.has_value(), "a written manifest reads back");
  FUZZ_CHECK(second->version == first->version && second->assetType == first->assetType &&
                 second->description == first->description && second->tag == first->tag,
             "the manifest's own fields survive a round trip");
  FUZZ_CHECK(Same(second->entries, first->entries) && Same(second->extras, first->extras),
             "the entries survive a round trip");
  FUZZ_CHECK(second->ToText() == text, "writing is stable");
  return 0;
}
