/*
 * Writes the new content to a uniquely named file beside the target and renames it over the target
 * as the last step. WriteFileAtomically creates missing parent folders, then hands on to
 * ReplaceFileAtomically, which creates, writes, flushes, closes and renames in that order. The
 * first step to fail supplies the returned message, and the temporary file is then unlinked.
 */
#include "core/io/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

namespace Quill {
namespace {

std::string Failure(const char* what, const std::string& path, int error) {
  return fmt::format("cannot {} '{}': {}", what, path, std::strerror(error));
}

// Hidden and stem-less (leading "."), so a temporary file left by a crash never matches a bundle
// name in a folder walk.
int CreateTemporary(const std::filesystem::path& target, std::string& tempName) {
  static std::atomic<unsigned> counter = 0;
  // O_EXCL makes open fail with EEXIST when the name is taken, and the next round tries the next
  // counter value. Any other error ends the loop at once with -1 and errno set.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path temp = target.parent_path() /
        fmt::format(".{}.{}-{}.tmp", target.filename().string(), getpid(), counter++);
    tempName = temp.string();
    int fd = open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t written = write(fd, at, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than asked, so the rest is offered again from the new position.
    at += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

std::optional<std::string> ReplaceFileAtomically(const std::string& fileName, const void* data,
                                                 std::size_t size) {
  std::string tempName;
  int fd = CreateTemporary(fileName, tempName);
  if (fd < 0) return Failure("create", tempName, errno);

  std::optional<std::string> failure;
  if (!WriteAll(fd, data, size)) {
    failure = Failure("write", tempName, errno);
  } else if (fsync(fd) != 0) {
    failure = Failure("flush", tempName, errno);
  }
  // The descriptor is closed even after a failure, but an earlier message is kept because it names
  // the first cause.
  if (close(fd) != 0 && !failure) failure = Failure("close", tempName, errno);
  if (!failure && std::rename(tempName.c_str(), fileName.c_str()) != 0) {
    failure = Failure("replace", fileName, errno);
  }
  if (failure) unlink(tempName.c_str());
  return failure;
}

std::optional<std::string> WriteFileAtomically(const std::string& fileName, const void* data,
                                               std::size_t size) {
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(fileName).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) return fmt::format("cannot create folder '{}': {}", parent.string(), ec.message());
  return ReplaceFileAtomically(fileName, data, size);
}

}  // namespace Quill
