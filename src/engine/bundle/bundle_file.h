#pragma once
// An open bundle file: its index and a descriptor kept open for payload reads. The descriptor
// pins the file that was opened, so a revision written over the same path meanwhile (written
// aside and renamed) never mixes with the index read here.
//
// Pure work, safe on any thread; shared by the bundle and by reads in flight on workers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle/bundle_index.h"

namespace engine {

class BundleFile {
 public:
  ~BundleFile();
  BundleFile(const BundleFile&) = delete;
  BundleFile& operator=(const BundleFile&) = delete;

  // Opens the bundle that starts `offset` bytes into the file; nothing, with a reason, when the
  // file is missing, truncated, corrupted or not a bundle.
  static std::shared_ptr<const BundleFile> Open(const std::string& path, std::uint64_t offset, std::string& error);

  // The payload's bytes, checked against the stored checksum.
  std::optional<std::vector<std::uint8_t>> ReadPayload(const BundleEntry& entry, std::string& error) const;
  // The payloads of entry `first` and of the entries stored after it that lie next to it in the
  // file, in one system call: up to `count` entries and `budget` bytes, the first one always.
  // Each is still to be checked. Empty when the read fails or comes short.
  std::vector<std::vector<std::uint8_t>> ReadRun(std::size_t first, std::size_t count, std::uint64_t budget) const;
  // False, with the reason, when `bytes` are not what `entry` stored.
  static bool Check(const BundleEntry& entry, const std::vector<std::uint8_t>& bytes, std::string& error);

  const std::string& path() const { return path_; }
  const BundleIndex& index() const { return index_; }

 private:
  BundleFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  bool ReadAt(std::uint64_t at, void* into, std::size_t size, std::string& error) const;

  int fd_;
  std::string path_;
  std::uint64_t dataStart_ = 0;
  BundleIndex index_;
};

}  // namespace engine
