/*
 * Reads, writes and deletes whole files, turning failures into log entries and empty or false
 * results. Both Write forms meet in WriteData, which replaces the file atomically. Both Read forms
 * get raw bytes from ReadAll; the text form then decodes them, and the header's ReadJson builds on
 * that form.
 */
#include "core/io/fern_io_sync.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "core/io/atomic_file.h"
#include "core/io/text_decoding.h"
#include "engine/log/log.h"

namespace fs = std::filesystem;

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Leaves the logging to the caller, as the two Read forms log at different levels. After a read
// error the bytes gathered so far are dropped, so a caller gets the whole file or nothing.
std::optional<Bytes> ReadAll(const std::string& fileName, std::string& failure) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) {
    failure = fmt::format("cannot open '{}': {}", fileName, std::strerror(errno));
    return std::nullopt;
  }
  Bytes bytes;
  std::uint8_t buffer[64 * 1024];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
  if (std::ferror(file.get())) {
    failure = fmt::format("cannot read '{}': {}", fileName, std::strerror(errno));
    return std::nullopt;
  }
  return bytes;
}

std::string_view AsText(const Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool WriteData(const std::string& fileName, const void* data, std::size_t size) {
  auto failure = Quill::WriteFileAtomically(fileName, data, size);
  if (failure) engine::Debug::LogError("FernIO.Write() error: " + *failure);
  return !failure;
}

void LogDeleteFailure(const std::string& path, const std::error_code& ec) {
  engine::Debug::LogError(
      fmt::format("FernIO.Delete error: cannot delete '{}': {}", path, ec.message()));
}

}  // namespace

bool FernIOSync::Write(const std::string& fileName, const Bytes& bytes) {
  return WriteData(fileName, bytes.data(), bytes.size());
}

bool FernIOSync::Write(const std::string& fileName, std::string_view text) {
  return WriteData(fileName, text.data(), text.size());
}

Bytes& FernIOSync::Read(const std::string& fileName, Bytes& bytes) {
  std::string failure;
  std::optional<Bytes> read = ReadAll(fileName, failure);
  if (read) {
    bytes = std::move(*read);
  } else {
    // Cleared so that the caller's earlier content cannot pass for the file's.
    bytes.clear();
    engine::Debug::Log("FernIO.Read<T>(string) error: " + failure);
  }
  return bytes;
}

std::string FernIOSync::Read(const std::string& fileName) {
  std::error_code ec;
  // A missing file or a folder gives "" without a log entry; only a regular file that cannot be
  // read is logged as an error.
  if (!fs::is_regular_file(fileName, ec)) return "";
  std::string failure;
  std::optional<Bytes> read = ReadAll(fileName, failure);
  if (!read) {
    engine::Debug::LogError("FernIO.Read error: " + failure);
    return "";
  }
  return Quill::DecodeText(AsText(*read));
}

// Takes the bytes as UTF-8 without looking for a byte-order mark, unlike the text form of Read.
std::string FernIOSync::Decode(const Bytes& bytes) { return Quill::DecodeUtf8(AsText(bytes)); }

// A folder or a missing path gives false without a log entry. A link is removed itself, not the
// file it points to.
bool FernIOSync::Delete(const std::string& fileName) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(fileName, ec);
  if (!fs::exists(status) || fs::is_directory(status)) return false;
  // remove also returns false without an error when the file vanished after the check above, so
  // only a real error is logged.
  if (!fs::remove(fileName, ec)) {
    if (ec) LogDeleteFailure(fileName, ec);
    return false;
  }
  return true;
}

void FernIOSync::Delete(const std::string& path, const std::function<void()>& onComplete) {
  std::error_code ec;
  // The status does not follow links, so a link to a folder takes the remove branch and the
  // folder's content stays.
  fs::file_status status = fs::symlink_status(path, ec);
  if (!fs::exists(status)) return;
  if (fs::is_directory(status)) {
    fs::remove_all(path, ec);
  } else {
    fs::remove(path, ec);
  }
  if (ec) {
    LogDeleteFailure(path, ec);
    return;
  }
  if (onComplete) onComplete();
}

// Defined here so that the ReadJson template in the header needs neither the log nor fmt.
void FernIOSync::LogJsonError(const std::string& fullName, const std::exception& error) {
  engine::Debug::LogError(fmt::format("FernIO.ReadJson error: '{}': {}", fullName, error.what()));
}
