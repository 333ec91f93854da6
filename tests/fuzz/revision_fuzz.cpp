// A stored revision plan: read, written and read again, it keeps every item.
#include <cstdint>
#include <exception>
#include <string_view>

#include "fuzz_check.h"
#include "update/manifest/src_revision.h"

// Parses the input as a revision plan, writes it as text, parses that text and compares the two
// plans item by item, in order. A refusal of the input, by exception or empty result, ends the run
// quietly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietLog();
  std::optional<SRCRevision> first;
  try {
    first = SRCRevision::FromText(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
    return 0;
  }
  if (!first) return 0;
  const std::string text = first->ToText();
  // No try block here: the plan's own text has to be readable, so an exception ends the run as a
  // failure.
  std::optional<SRCRevision> second = SRCRevision::FromText(text);
  FUZZ_CHECK(second.has_value(), "a written plan reads back");
  FUZZ_CHECK(second->version == first->version && second->overCount == first->overCount,
             "the plan's version and count survive a round trip");
  // Must come before the loop, which indexes both lists by the first one's size.
  FUZZ_CHECK(second->entries.size() == first->entries.size(), "every item survives a round trip");
  for (std::size_t i = 0; i < first->entries.size(); ++i) {
    const SRCRevision::Item& a = first->entries[i];
    const SRCRevision::Item& b = second->entries[i];
    FUZZ_CHECK(a.Name == b.Name && a.Size == b.Size && a.MD5 == b.MD5 && a.Crc == b.Crc && a.Over == b.Over,
               "an item keeps its fields");
  }
  FUZZ_CHECK(second->ToText() == text, "writing is stable");
  // The plan's own sums must not trip over what it read.
  (void)second->AllDownloadOver();
  return 0;
}
