/*
 * Collects assets in memory and lays them out as one bundle. Add validates each asset and keeps a
 * running size of the entry table, which ToBytes relies on for its offsets and its single
 * allocation. ToBytes writes the table and payloads in the order added and fills in the checksum
 * last. Write puts those bytes in a temporary file and renames it over the target.
 */
#include "engine/bundle/asset_bundle_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "engine/bundle/bundle_format.h"
#include "engine/bundle/detail/checksum.h"
#include "engine/log/log.h"

namespace engine {

using namespace bundle_format;

namespace {
// Bytes one table entry takes, padding included: a 5-byte name and a 7-byte type give 24 + 12 =
// 36, rounded up to 48. Add and ToBytes must agree on it, or the entries would not fill indexSize_
// exactly.
std::uint64_t EntryLength(const std::string& name, const std::string& type) {
  return AlignUp(kEntryFixedSize + name.size() + type.size());
}

// A refused name as a log line can show it: control bytes escaped, long names cut.
std::string Shown(const std::string& name) {
  std::string out;
  for (char c : name.substr(0, 80)) {
    if (static_cast<unsigned char>(c) < 0x20) {
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
    } else {
      out += c;
    }
  }
  return name.size() > 80 ? out + "..." : out;
}
}  // namespace

bool AssetBundleWriter::Add(std::string name, std::string type, std::vector<std::uint8_t> payload) {
  const char* problem = nullptr;
  if (!IsValidAssetName(name)) {
    problem = "the name is empty, too long or holds a NUL byte";
  } else if (!IsValidTypeTag(type)) {
    problem = "the type tag is not 1 to 64 letters, digits, '_' or '.'";
  } else if (names_.count(name)) {
    problem = "the name is already in the bundle";
  } else if (payload.size() > kMaxPayloadSize) {
    problem = "the payload is larger than 1 GiB";
  } else if (assets_.size() >= kMaxAssets || indexSize_ + EntryLength(name, type) > kMaxIndexSize) {
    problem = "the bundle is full";
  }
  if (problem) {
    Debug::LogError(fmt::format("AssetBundleWriter: cannot add '{}': {}", Shown(name), problem));
    return false;
  }
  // Measured before the moves below take the strings; the set gets its own copy of the name first
  // for the same reason.
  indexSize_ += EntryLength(name, type);
  names_.insert(name);
  assets_.push_back({std::move(name), std::move(type), std::move(payload)});
  return true;
}

bool AssetBundleWriter::Add(std::string name, std::string type, std::string_view payload) {
  return Add(std::move(name), std::move(type), std::vector<std::uint8_t>(payload.begin(), payload.end()));
}

std::vector<std::uint8_t> AssetBundleWriter::ToBytes(std::string_view head) const {
  std::uint64_t dataSize = 0;
  // Padding goes before a payload, not after the last one: sizes 5 and 3 give 5, then 16 + 3 = 19.
  for (const Pending& a : assets_) dataSize = AlignUp(dataSize) + a.payload.size();
  std::size_t tableStart = head.size() + kHeaderSize;
  std::size_t dataStart = tableStart + indexSize_;
  // The zero fill supplies the padding and the reserved header fields, which ParseBundleHeader
  // requires to be zero.
  std::vector<std::uint8_t> out(dataStart + dataSize, 0);
  std::copy(head.begin(), head.end(), out.begin());

  unsigned char* header = out.data() + head.size();
  std::memcpy(header, kMagic, sizeof kMagic);
  WriteU16(header + 4, kVersion);
  WriteU32(header + 8, static_cast<std::uint32_t>(assets_.size()));
  WriteU32(header + 12, static_cast<std::uint32_t>(indexSize_));
  WriteU64(header + 16, dataSize);

  std::size_t entryAt = tableStart;
  std::uint64_t payloadAt = 0;
  for (const Pending& a : assets_) {
    payloadAt = AlignUp(payloadAt);
    unsigned char* e = out.data() + entryAt;
    WriteU64(e, payloadAt);
    WriteU64(e + 8, a.payload.size());
    WriteU32(e + 16, Checksum(a.payload.data(), a.payload.size()));
    // Add's limits on the name (1024) and the type (64) keep this cast and the next lossless.
    WriteU16(e + 20, static_cast<std::uint16_t>(a.name.size()));
    e[22] = static_cast<unsigned char>(a.type.size());
    std::memcpy(e + kEntryFixedSize, a.name.data(), a.name.size());
    std::memcpy(e + kEntryFixedSize + a.name.size(), a.type.data(), a.type.size());
    std::copy(a.payload.begin(), a.payload.end(), out.begin() + static_cast<std::ptrdiff_t>(dataStart + payloadAt));
    entryAt += EntryLength(a.name, a.type);
    payloadAt += a.payload.size();
  }
  // Comes last because it covers header bytes 0 to 27 and then the finished table.
  WriteU32(header + 28, Checksum(out.data() + tableStart, indexSize_, Checksum(header, kHeaderSize - 4)));
  return out;
}

bool AssetBundleWriter::Write(const std::string& path, std::string_view head) const {
  std::vector<std::uint8_t> bytes = ToBytes(head);
  std::filesystem::path target(path);
  std::filesystem::path temp = target;
  temp += ".tmp";
  std::error_code ec;
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers both as
    // well as the flush.
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(temp, ec);
      Debug::LogError(fmt::format("AssetBundleWriter: cannot write '{}'", path));
      return false;
    }
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    // Taken now, because the remove below overwrites ec.
    std::string reason = ec.message();
    std::filesystem::remove(temp, ec);
    Debug::LogError(fmt::format("AssetBundleWriter: cannot write '{}': {}", path, reason));
    return false;
  }
  return true;
}

}  // namespace engine
