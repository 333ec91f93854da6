#include "update/manifest/src_main.h"

#include <string>

#include "update/manifest/json_text.h"
#include "update/manifest/record_reader.h"

namespace {

void AppendEntries(std::string& out, const std::vector<SRCEntry>& entries) {
  out += '[';
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const SRCEntry& entry = entries[i];
    out += i == 0 ? "{\"RelativeName\":" : ",{\"RelativeName\":";
    Quill::AppendJsonString(out, entry.RelativeName);
    out += ",\"Size\":";
    Quill::AppendJsonInteger(out, entry.Size);
    out += ",\"MD5\":";
    Quill::AppendJsonString(out, entry.MD5);
    out += ",\"crc\":";
    Quill::AppendJsonInteger(out, entry.crc);
    out += '}';
  }
  out += ']';
}

}  // namespace

std::string SRCMain::ToText() const {
  std::string out;
  // About a hundred bytes per entry; one allocation for most manifests.
  out.reserve(160 + 112 * (entries.size() + extras.size()));
  out += "{\"assetType\":";
  Quill::AppendJsonInteger(out, static_cast<std::int32_t>(assetType));
  out += ",\"version\":";
  Quill::AppendJsonVersion(out, version);
  out += ",\"description\":";
  Quill::AppendJsonString(out, description);
  out += ",\"tag\":";
  Quill::AppendJsonString(out, tag);
  out += ",\"entries\":";
  AppendEntries(out, entries);
  out += ",\"extras\":";
  AppendEntries(out, extras);
  out += '}';
  return out;
}

std::optional<SRCMain> SRCMain::FromText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  SRCMain record;
  Quill::ReadRecord(text, record);
  return record;
}
