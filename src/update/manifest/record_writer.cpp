/*
 * Turns a record into JSON text: DescribeFields hands each member to the AppendValue overload for
 * its type. Vectors of records and Version go back through AppendRecord, so the two call each
 * other down the nesting. All of them append to the one string that WriteRecord reserves and
 * returns.
 */
#include "update/manifest/record_writer.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "update/manifest/json_text.h"
#include "update/manifest/record_fields.h"

namespace Quill {
namespace {

// Declared first because the overloads for vectors and Version call it.
template <class Record>
void AppendRecord(std::string& out, const Record& record);

void AppendValue(std::string& out, const std::string& text) { AppendJsonString(out, text); }

template <class T>
  requires std::is_integral_v<T> || std::is_enum_v<T>
void AppendValue(std::string& out, T number) {
  // Widened to 64 bits, an unsigned crc of 4294967295 stays positive.
  AppendJsonInteger(out, static_cast<std::int64_t>(number));
}

template <class T, std::size_t N>
void AppendValue(std::string& out, const std::array<T, N>& numbers) {
  out += '[';
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) out += ',';
    AppendValue(out, numbers[i]);
  }
  out += ']';
}

template <class Record>
void AppendValue(std::string& out, const std::vector<Record>& records) {
  out += '[';
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i > 0) out += ',';
    AppendRecord(out, records[i]);
  }
  out += ']';
}

void AppendValue(std::string& out, const Version& version) { AppendRecord(out, version); }

template <class Record>
void AppendRecord(std::string& out, const Record& record) {
  // Also marks the first field: '{' goes before it and ',' before each later one, so a Version
  // gives {"m_Series":[1,2,0,5]}.
  char separator = '{';
  DescribeFields(record, [&](std::string_view name, const auto& value) {
    out += separator;
    separator = ',';
    out += '"';
    out += name;  // our own names: nothing to escape
    out += "\":";
    AppendValue(out, value);
  });
  // With no field described, the brace is still unopened here.
  if (separator == '{') out += '{';
  out += '}';
}

}  // namespace

std::string WriteRecord(const SRCMain& record) {
  std::string out;
  // About a hundred bytes per entry.
  out.reserve(160 + 112 * (record.entries.size() + record.extras.size()));
  AppendRecord(out, record);
  return out;
}

std::string WriteRecord(const SRCRevision& record) {
  std::string out;
  // Ten items reserve 96 + 1120 = 1216 bytes; longer text makes the string grow.
  out.reserve(96 + 112 * record.entries.size());
  AppendRecord(out, record);
  return out;
}

}  // namespace Quill
