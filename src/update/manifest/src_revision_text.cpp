#include "update/manifest/src_revision.h"

#include <string>

#include <fmt/format.h>

#include "update/manifest/record_errors.h"
#include "update/manifest/record_reader.h"
#include "update/manifest/record_writer.h"

namespace {

// A flag other than 0 or 1 would leave its file neither fetched nor finished, and a wrong
// count would end a revision early or never: such a list is not a plan we can resume.
void CheckFlags(const SRCRevision& revision) {
  std::int64_t finished = 0;
  for (std::size_t i = 0; i < revision.entries.size(); ++i) {
    const std::int32_t over = revision.entries[i].Over;
    if (over != 0 && over != 1) {
      throw RecordTextError(fmt::format("entries[{}].Over: expected 0 or 1, got {}", i, over));
    }
    finished += over;
  }
  if (finished != revision.overCount) {
    throw RecordTextError(fmt::format("overCount: {} does not match the {} finished items",
                                      revision.overCount, finished));
  }
}

}  // namespace

std::string SRCRevision::ToText() const { return Quill::WriteRecord(*this); }

std::optional<SRCRevision> SRCRevision::FromText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  SRCRevision record;
  Quill::ReadRecord(text, record);
  CheckFlags(record);
  return record;
}
