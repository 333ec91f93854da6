/*
 * Opens a bundle inside a file and reads its payloads through one descriptor. Open checks the
 * file, reads the header and then the table, and has both parsed before it records where the
 * payload area starts. ReadPayload and ReadRun add an entry's offset to that start; the first also
 * verifies the checksum, while ReadRun leaves that to its caller through Check.
 */
#include "engine/bundle/bundle_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/bundle/detail/checksum.h"

namespace engine {

using namespace bundle_format;

BundleFile::~BundleFile() { ::close(fd_); }

// Reads exactly `size` bytes or fails, going on after short reads. pread takes its own position,
// so concurrent reads do not disturb each other.
bool BundleFile::ReadAt(std::uint64_t at, void* into, std::size_t size, std::string& error) const {
  auto* out = static_cast<unsigned char*>(into);
  while (size > 0) {
    ssize_t n = ::pread(fd_, out, size, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = fmt::format("read failed: {}", std::strerror(errno));
      return false;
    }
    // Zero with bytes still wanted means end of file; without this exit the loop would never end.
    if (n == 0) {
      error = "the file ended early (shortened while open?)";
      return false;
    }
    out += n;
    at += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::shared_ptr<const BundleFile> BundleFile::Open(const std::string& path, std::uint64_t offset,
                                                   std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  // Owns the descriptor from here on, so each early return below closes it.
  std::shared_ptr<BundleFile> file(new BundleFile(fd, path));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    return nullptr;
  }
  std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  // Keeps the subtraction below from wrapping around.
  if (offset > size) {
    error = fmt::format("offset {} is past the end of the file ({} bytes)", offset, size);
    return nullptr;
  }
  unsigned char header[kHeaderSize] = {};
  std::uint64_t available = size - offset;
  // A file too short for a header skips the read, and ParseBundleHeader reports the truncation
  // from `available`.
  if (available >= kHeaderSize && !file->ReadAt(offset, header, kHeaderSize, error)) return nullptr;
  std::optional<Header> parsed = ParseBundleHeader(header, available, error);
  if (!parsed) return nullptr;
  // Bounded by the limits and by the file's real size, checked above.
  std::vector<unsigned char> table(parsed->indexSize);
  if (!file->ReadAt(offset + kHeaderSize, table.data(), table.size(), error)) return nullptr;
  std::optional<BundleIndex> index = ParseBundleIndex(*parsed, header, table.data(), error);
  if (!index) return nullptr;
  file->index_ = std::move(*index);
  // With the bundle at offset 100 and a 48-byte table, payloads start at 100 + 32 + 48 = 180.
  file->dataStart_ = offset + kHeaderSize + parsed->indexSize;
  return file;
}

bool BundleFile::Check(const BundleEntry& entry, const std::vector<std::uint8_t>& bytes, std::string& error) {
  if (Checksum(bytes.data(), bytes.size()) == entry.crc) return true;
  error = fmt::format("asset '{}' is corrupted (checksum mismatch)", entry.name);
  return false;
}

std::optional<std::vector<std::uint8_t>> BundleFile::ReadPayload(const BundleEntry& entry, std::string& error) const {
  std::vector<std::uint8_t> bytes(entry.size);
  if (!ReadAt(dataStart_ + entry.offset, bytes.data(), bytes.size(), error)) return std::nullopt;
  if (!Check(entry, bytes, error)) return std::nullopt;
  return bytes;
}

std::vector<std::vector<std::uint8_t>> BundleFile::ReadRun(std::size_t first, std::size_t count,
                                                           std::uint64_t budget) const {
  const std::vector<BundleEntry>& entries = index_.entries();
  std::vector<std::vector<std::uint8_t>> run;
  std::vector<iovec> parts;
  run.reserve(count);
  parts.reserve(2 * count);
  // The writer's padding between neighbours, read and dropped.
  unsigned char padding[kAlignment];
  // `first` must be a valid position: it is used here before the loop tests any bound.
  const std::uint64_t start = entries[first].offset;
  std::uint64_t end = start;
  for (std::size_t i = first; i < entries.size() && run.size() < count; ++i) {
    const BundleEntry& e = entries[i];
    // Stops at an entry stored before the run's end or a whole alignment step past it. After 20
    // bytes at offset 0, an entry at 32 leaves a gap of 12 and joins; one at 48 does not.
    if (e.offset < end || e.offset - end >= kAlignment) break;
    if (i > first && e.offset + e.size - start > budget) break;
    if (e.offset > end) parts.push_back({padding, static_cast<std::size_t>(e.offset - end)});
    std::vector<std::uint8_t>& bytes = run.emplace_back(e.size);
    parts.push_back({bytes.data(), bytes.size()});
    end = e.offset + e.size;
  }
  ssize_t n = ::preadv(fd_, parts.data(), static_cast<int>(parts.size()), static_cast<off_t>(dataStart_ + start));
  // A short read is not resumed as in ReadAt: the whole run is dropped, since its last buffers
  // would be unfilled.
  if (n < 0 || static_cast<std::uint64_t>(n) != end - start) run.clear();
  return run;
}

}  // namespace engine
