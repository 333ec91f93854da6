#pragma once
// A response body written into a file as it arrives, so a large download never sits in memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

class BodyFile {
 public:
  explicit BodyFile(std::string path) : path_(std::move(path)) {}
  ~BodyFile();
  BodyFile(const BodyFile&) = delete;
  BodyFile& operator=(const BodyFile&) = delete;

  const std::string& path() const { return path_; }
  bool isOpen() const { return file_ != nullptr; }
  // Opens the file for the body: kept and appended to, or emptied first. Missing folders are
  // not created. False, with error() set, when it cannot be opened.
  bool Open(bool append);
  // False, with error() set, when the bytes could not all be written.
  bool Write(const std::uint8_t* bytes, std::size_t size);
  // Flushes and closes; false, with error() set, when the last bytes could not be written.
  // Nothing to do when it is not open.
  bool Close();
  // "Cannot write \"<path>\": <reason>"; empty while nothing failed.
  const std::string& error() const { return error_; }

 private:
  bool Failed();

  std::string path_;
  std::FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace engine
