/*
 * Wraps a C stdio stream whose pointer is null whenever the file is closed. Failing stdio calls in
 * Open, Write and Close go through Failed, which keeps the first reason, so a later error does not
 * hide it.
 */
#include "engine/web/detail/web_body_file.h"

#include <cerrno>
#include <cstring>

namespace engine {

BodyFile::~BodyFile() {
  if (file_) std::fclose(file_);
}

bool BodyFile::Open(bool append) {
  if (file_) return true;
  file_ = std::fopen(path_.c_str(), append ? "ab" : "wb");
  return file_ || Failed();
}

bool BodyFile::Write(const std::uint8_t* bytes, std::size_t size) {
  if (!file_) return false;
  return std::fwrite(bytes, 1, size, file_) == size || Failed();
}

bool BodyFile::Close() {
  if (!file_) return true;
  const bool closed = std::fclose(file_) == 0;
  // fclose ends the stream even when it fails, so the pointer is cleared either way and the
  // destructor cannot close it twice.
  file_ = nullptr;
  return closed || Failed();
}

bool BodyFile::Failed() {
  if (error_.empty()) error_ = "Cannot write \"" + path_ + "\": " + std::strerror(errno);
  return false;
}

}  // namespace engine
