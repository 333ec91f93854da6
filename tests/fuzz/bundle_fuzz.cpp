// A bundle file from the content server or the package: opened, every payload read, the
// dependency manifest decoded. The first byte of the input is a switch: odd makes the
// checksums of the rest right before it is opened, so that the fuzzer gets past them to the
// entry table and the payloads.
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/asset/little_endian.h"
#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/bundle/bundle_file.h"
#include "engine/bundle/bundle_format.h"
#include "fuzz_check.h"

namespace {

namespace format = engine::bundle_format;

std::uint32_t Crc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  return static_cast<std::uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

// Walks the entry table as far as it is well formed, setting each payload's checksum, then
// sets the header's.
void FixChecksums(std::vector<std::uint8_t>& bundle) {
  if (bundle.size() < format::kHeaderSize) return;
  std::uint8_t* header = bundle.data();
  const std::uint32_t count = format::ReadU32(header + 8);
  const std::uint64_t indexSize = format::ReadU32(header + 12);
  if (indexSize > bundle.size() - format::kHeaderSize) return;
  std::uint8_t* table = header + format::kHeaderSize;
  const std::uint64_t dataStart = format::kHeaderSize + indexSize;
  std::uint64_t at = 0;
  for (std::uint32_t i = 0; i < count && indexSize - at >= format::kEntryFixedSize; ++i) {
    std::uint8_t* e = table + at;
    const std::uint64_t offset = format::ReadU64(e);
    const std::uint64_t size = format::ReadU64(e + 8);
    if (offset <= bundle.size() - dataStart && size <= bundle.size() - dataStart - offset)
      format::WriteU32(e + 16, Crc(bundle.data() + dataStart + offset, size));
    at += format::AlignUp(format::kEntryFixedSize + format::ReadU16(e + 20) + e[22]);
    if (at > indexSize) break;
  }
  format::WriteU32(header + 28, Crc(table, indexSize, Crc(header, format::kHeaderSize - 4)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietLog();
  if (size == 0 || size > (4 << 20)) return 0;
  std::vector<std::uint8_t> bundle(data + 1, data + size);
  if (data[0] & 1) FixChecksums(bundle);

  static const int fd = memfd_create("bundle", 0);
  FUZZ_CHECK(fd >= 0, "a memory file for the bundle");
  FUZZ_CHECK(ftruncate(fd, 0) == 0 && pwrite(fd, bundle.data(), bundle.size(), 0) == static_cast<ssize_t>(bundle.size()),
             "the bundle is written to the memory file");
  std::string error;
  auto file = engine::BundleFile::Open("/proc/self/fd/" + std::to_string(fd), 0, error);
  if (!file) {
    FUZZ_CHECK(!error.empty(), "a refused bundle says why");
    return 0;
  }
  for (const engine::BundleEntry& entry : file->index().entries()) {
    FUZZ_CHECK(file->index().Find(entry.name) == &entry, "every entry is found by its name");
    std::optional<std::vector<std::uint8_t>> payload = file->ReadPayload(entry, error);
    if (!payload) continue;
    FUZZ_CHECK(payload->size() == entry.size, "a payload has its entry's size");
    if (entry.type == engine::AssetBundleManifest::kTypeTag) {
      std::string reason;
      if (auto bundles = engine::AssetBundleManifest::Decode(*payload, reason)) {
        for (const auto& b : *bundles)
          for (const std::string& dependency : b.dependencies) FUZZ_CHECK(dependency != b.name, "no bundle depends on itself");
      }
    }
  }
  return 0;
}
