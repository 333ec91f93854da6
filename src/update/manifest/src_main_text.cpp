/*
 * Converts a manifest to and from JSON through the shared record writer and reader.
 */
#include "update/manifest/src_main.h"

#include <string>

#include "update/manifest/record_reader.h"
#include "update/manifest/record_writer.h"

std::string SRCMain::ToText() const { return Quill::WriteRecord(*this); }

std::optional<SRCMain> SRCMain::FromText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Its defaults remain wherever a key is missing or null.
  SRCMain record;
  Quill::ReadRecord(text, record);
  return record;
}
