/*
 * Copies, moves and deletes folder trees, working out each file's target from its path. Copy and
 * Move first take a full list from FilesBelow, then send each file through TargetOf to CopyFile or
 * MoveFile. Those helpers return a message instead of logging, and LogFailure reports it so that
 * the loop can go on. A source that is not a folder makes both return without an error.
 */
#include "core/io/fern_folder.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <unordered_set>

#include <fcntl.h>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace fs = std::filesystem;

namespace {

std::string Describe(const char* what, const std::string& source, const std::string& target,
                     const std::error_code& ec) {
  return fmt::format("cannot {} '{}' to '{}': {}", what, source, target, ec.message());
}

// Listed before anything changes, so files written below `from` by the walk itself (a target
// inside the source) are never walked again.
std::vector<std::string> FilesBelow(const std::string& from) {
  std::vector<std::string> files;
  std::error_code ec;
  fs::recursive_directory_iterator it(from, fs::directory_options::skip_permission_denied, ec);
  // A listing error ends the walk, is logged, and still leaves the files found so far to be
  // handled. Links to regular files are listed too, because is_regular_file follows them.
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError)) files.push_back(it->path().string());
  }
  if (ec) engine::Debug::LogError(fmt::format("cannot list '{}': {}", from, ec.message()));
  return files;
}

// With from "a/b" and to "c", "a/b/x/y.bin" becomes "c/x/y.bin". With from "a/b/" and to "c" it
// becomes "cx/y.bin", as the separator was cut off with the prefix.
std::string TargetOf(const std::string& from, const std::string& to, const std::string& file) {
  return to + file.substr(from.size());
}

std::optional<std::string> MakeParent(const std::string& target) {
  std::error_code ec;
  fs::path parent = fs::path(target).parent_path();
  // A bare file name has an empty parent and needs no folder.
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (ec) return fmt::format("cannot create folder '{}': {}", parent.string(), ec.message());
  return std::nullopt;
}

std::optional<std::string> CopyFile(const std::string& source, const std::string& target) {
  if (auto failure = MakeParent(target)) return failure;
  std::error_code ec;
  // With copy_options::none an existing target is an error, which keeps the rule that nothing is
  // overwritten.
  fs::copy_file(source, target, fs::copy_options::none, ec);
  if (ec) return Describe("copy", source, target, ec);
  return std::nullopt;
}

std::optional<std::string> MoveFile(const std::string& source, const std::string& target) {
  if (auto failure = MakeParent(target)) return failure;
  // RENAME_NOREPLACE checks for the target and renames in one step, failing with EEXIST when it
  // exists. That error matches neither branch below and is reported at the end.
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return std::nullopt;
  }
  const int error = errno;
  std::error_code ec(error, std::generic_category());
  if (error == EXDEV) {
    // Another file system: copy, then drop the source only once the copy is complete.
    if (auto failure = CopyFile(source, target)) return failure;
    fs::remove(source, ec);
  } else if (error == EINVAL) {
    // This file system cannot refuse to replace by itself.
    if (fs::exists(fs::symlink_status(target, ec))) {
      ec = std::make_error_code(std::errc::file_exists);
    } else {
      fs::rename(source, target, ec);
    }
  }
  if (ec) return Describe("move", source, target, ec);
  return std::nullopt;
}

void LogFailure(const std::optional<std::string>& failure) {
  if (failure) engine::Debug::LogError(*failure);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

void FernFolder::Copy(const std::string& from, const std::string& to,
                      const std::vector<std::string>& abNames) {
  engine::Debug::Log(from);
  if (!IsFolder(from)) return;
  std::unordered_set<std::string> names(abNames.begin(), abNames.end());
  for (const std::string& file : FilesBelow(from)) {
    std::string name = fs::path(file).filename().string();
    // "ui.main.bundle" is looked up as "ui"; a name without a "." is looked up whole.
    if (!names.contains(name.substr(0, name.find('.')))) continue;
    LogFailure(CopyFile(file, TargetOf(from, to, file)));
  }
}

// Only files are moved, so the emptied source folders stay behind.
void FernFolder::Move(const std::string& from, const std::string& to) {
  if (!IsFolder(from)) return;
  for (const std::string& file : FilesBelow(from)) {
    LogFailure(MoveFile(file, TargetOf(from, to, file)));
  }
}

// The status is taken without following links, so a link to a folder is reported as not a
// directory and its target is left alone. A missing folder is turned into an error here, since
// remove and remove_all do not count it as one. Without `recursive`, a folder that still has
// content is not deleted and the failure is logged.
void FernFolder::Delete(const std::string& folder, bool recursive) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(folder, ec);
  if (!fs::exists(status)) {
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
  } else if (!fs::is_directory(status)) {
    ec = std::make_error_code(std::errc::not_a_directory);
  } else if (recursive) {
    fs::remove_all(folder, ec);
  } else {
    fs::remove(folder, ec);
  }
  if (ec) {
    engine::Debug::LogError(fmt::format("cannot delete folder '{}': {}", folder, ec.message()));
  }
}
