/*
 * Converts a list of named fields to and from one flat little-endian block of bytes, and looks
 * fields up by name in a finished record. Encode and Decode mirror each other: a two-byte field
 * count, then for each field a kind byte, a name length byte, the name, and a 32-bit word that is
 * either the integer itself or the length of the bytes that follow. A change to the layout has to
 * be made in both. RecordDecoder joins Decode and a class's own factory into one asset decoder,
 * with the fields passed between the two steps in a std::any.
 */
#include "engine/asset/record_asset.h"

#include <unordered_set>

#include <fmt/format.h>

#include "engine/asset/little_endian.h"
#include "engine/log/log.h"

namespace engine {

using little_endian::ReadU16;
using little_endian::ReadU32;

namespace {
constexpr std::uint8_t kIntField = 1;
constexpr std::uint8_t kBytesField = 2;

// Shifting makes the order independent of the host: 0x01020304 goes out as 04 03 02 01.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
}  // namespace

// A linear scan in which the first match wins. The result points into the record's own storage, so
// it must not outlive the record.
const RecordAsset::Value* RecordAsset::Find(std::string_view field) const {
  for (const Field& f : fields_)
    if (f.name == field) return &f.value;
  return nullptr;
}

const std::vector<std::uint8_t>* RecordAsset::Bytes(std::string_view field) const {
  const Value* v = Find(field);
  return v ? std::get_if<std::vector<std::uint8_t>>(v) : nullptr;
}

std::optional<std::int32_t> RecordAsset::Int(std::string_view field) const {
  const Value* v = Find(field);
  const std::int32_t* i = v ? std::get_if<std::int32_t>(v) : nullptr;
  return i ? std::optional(*i) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> RecordAsset::Encode(const std::vector<Field>& fields) {
  if (fields.size() > kMaxFields) {
    Debug::LogError(fmt::format("RecordAsset: {} fields are more than {}", fields.size(), kMaxFields));
    return std::nullopt;
  }
  // Holds views of the caller's names, which stay put for the whole call.
  std::unordered_set<std::string_view> names;
  std::vector<std::uint8_t> out;
  // Low byte first; the full 256 fields need the second byte and are written as 00 01.
  out.push_back(static_cast<std::uint8_t>(fields.size()));
  out.push_back(static_cast<std::uint8_t>(fields.size() >> 8));
  for (const Field& f : fields) {
    // The insert runs last and returns false for a name already seen. The length limit also lets
    // the size fit the single byte written below.
    if (f.name.empty() || f.name.size() > kMaxFieldNameLength || !names.insert(f.name).second) {
      Debug::LogError(fmt::format("RecordAsset: field name '{}' is empty, too long or repeated", f.name));
      return std::nullopt;
    }
    const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&f.value);
    out.push_back(bytes ? kBytesField : kIntField);
    out.push_back(static_cast<std::uint8_t>(f.name.size()));
    out.insert(out.end(), f.name.begin(), f.name.end());
    if (bytes) {
      Put32(out, static_cast<std::uint32_t>(bytes->size()));
      out.insert(out.end(), bytes->begin(), bytes->end());
    } else {
      // The cast keeps the bits, so -1 becomes FF FF FF FF and Decode's cast turns it back into
      // -1.
      Put32(out, static_cast<std::uint32_t>(std::get<std::int32_t>(f.value)));
    }
  }
  return out;
}

std::optional<std::vector<RecordAsset::Field>> RecordAsset::Decode(std::span<const std::uint8_t> payload,
                                                                   std::string& error) {
  const std::uint8_t* p = payload.data();
  std::size_t left = payload.size();
  // Charges n bytes against the rest before they are read, and leaves the rest unchanged on
  // failure. It does not move p, so each successful take must be matched by an equal advance of p.
  auto take = [&](std::size_t n) {
    if (n > left) return false;
    left -= n;
    return true;
  };
  if (!take(2)) {
    error = "record is shorter than its field count";
    return std::nullopt;
  }
  std::size_t count = ReadU16(p);
  p += 2;
  if (count > kMaxFields) {
    error = fmt::format("record claims {} fields, more than {}", count, kMaxFields);
    return std::nullopt;
  }
  std::vector<Field> fields;
  fields.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (!take(2)) {
      error = fmt::format("record field {} is cut short", i);
      return std::nullopt;
    }
    std::uint8_t kind = p[0];
    std::size_t nameLength = p[1];
    p += 2;
    if ((kind != kIntField && kind != kBytesField) || nameLength == 0 || nameLength > kMaxFieldNameLength) {
      error = fmt::format("record field {} has an unknown kind or a bad name length", i);
      return std::nullopt;
    }
    // Both kinds carry a 32-bit word after the name, so name and word are checked together.
    if (!take(nameLength + 4)) {
      error = fmt::format("record field {} is cut short", i);
      return std::nullopt;
    }
    Field field{std::string(reinterpret_cast<const char*>(p), nameLength), std::int32_t{0}};
    p += nameLength;
    std::uint32_t word = ReadU32(p);
    p += 4;
    for (const Field& f : fields)
      if (f.name == field.name) {
        error = fmt::format("record field '{}' appears twice", field.name);
        return std::nullopt;
      }
    if (kind == kIntField) {
      field.value = static_cast<std::int32_t>(word);
    } else {
      // The claimed length is checked before the vector is allocated, so a wrong one costs no
      // memory.
      if (!take(word)) {
        error = fmt::format("record field '{}' claims {} bytes, {} are left", field.name, word, left);
        return std::nullopt;
      }
      field.value = std::vector<std::uint8_t>(p, p + word);
      p += word;
    }
    fields.push_back(std::move(field));
  }
  // The fields must use up the payload exactly. One integer field named "a" takes 2 + 2 + 1 + 4 =
  // 9 bytes, and a tenth is refused here.
  if (left != 0) {
    error = fmt::format("record has {} stray bytes after its fields", left);
    return std::nullopt;
  }
  return fields;
}

AssetDecoder RecordDecoder(std::function<Asset*(AssetStore&, std::string, std::vector<RecordAsset::Field>)> make) {
  AssetDecoder d;
  d.decode = [](std::vector<std::uint8_t> bytes, std::string& error) -> std::any {
    auto fields = RecordAsset::Decode(bytes, error);
    // An empty any means failure; a record of zero fields still yields an any that holds an empty
    // vector.
    return fields ? std::any(std::move(*fields)) : std::any();
  };
  d.create = [make = std::move(make)](AssetMaker& maker, std::any& decoded, std::string&) -> Asset* {
    // The cast must name exactly the type that decode stored, or it throws. It moves the fields
    // out, so a decoded value serves for one create.
    return make(maker.store(), maker.name(), std::any_cast<std::vector<RecordAsset::Field>>(std::move(decoded)));
  };
  return d;
}

}  // namespace engine
