#pragma once
// Synchronous whole-file access for the main thread. Nothing here throws: failures are logged
// and answered with an empty result.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/bytes.h"

class FernIOSync {
 public:
  FernIOSync() = delete;

  // Creates the parent folder when missing and replaces the file atomically; false (logged)
  // when it could not be written.
  static bool Write(const std::string& fileName, const Bytes& bytes);
  // The text as UTF-8 without a byte-order mark.
  static bool Write(const std::string& fileName, std::string_view text);

  // Fills `bytes` with the whole file (empty when it cannot be read) and returns it.
  static Bytes& Read(const std::string& fileName, Bytes& bytes);
  // "" for a missing file; a byte-order mark picks the encoding.
  static std::string Read(const std::string& fileName);
  static std::string Decode(const Bytes& bytes);

  // True when a file was there and is gone.
  static bool Delete(const std::string& fileName);
  // Deletes a folder with its content, or else a file; `onComplete` runs only when something
  // was deleted.
  static void Delete(const std::string& path, const std::function<void()>& onComplete);

  // The file's JSON mapped onto a T through its from_json, over the defaults of a T{} so that
  // members the text lacks keep them. Nothing for a missing or empty file; malformed text is
  // logged.
  template <typename T>
  static std::optional<T> ReadJson(const std::string& fullName);

 private:
  static void LogJsonError(const std::string& fullName, const std::exception& error);
};

template <typename T>
std::optional<T> FernIOSync::ReadJson(const std::string& fullName) {
  std::string text = Read(fullName);
  if (text.empty()) return std::nullopt;
  try {
    T record{};
    nlohmann::json::parse(text).get_to(record);
    return record;
  } catch (const std::exception& error) {
    LogJsonError(fullName, error);
    return std::nullopt;
  }
}
