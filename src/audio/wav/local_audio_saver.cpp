/*
 * Reads and writes whole voice files as bytes, joining the folder and a clip name into each path.
 * FileToBytes and ByteToFile first pass the name through IsPlainName, which logs a refusal, while
 * the existence test makes its own quiet check. A refused name comes back as an empty optional or
 * false.
 */
#include "audio/wav/local_audio_saver.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/io/atomic_file.h"
#include "core/path/contained_name.h"
#include "engine/log/log.h"

namespace {

// A clip name is one file inside the folder: no path of any kind.
bool IsPlainName(const std::string& name, const char* what) {
  if (Quill::StaysInFolder(name) && name.find_first_of("/\\") == std::string::npos && name != ".") return true;
  engine::Debug::LogError(std::string("LocalAudioSaver.") + what + ": refused the name \"" + name + "\", which is not a file of the voice folder");
  return false;
}

}  // namespace

// The closing slash matters because names are appended directly: base "/data" and name "a.wav"
// give "/data/audio/a.wav".
LocalAudioSaver::LocalAudioSaver(const std::string& basePath) : _savePath(basePath + "/audio/") {}

bool LocalAudioSaver::IsExsitAudioFile(const std::string& clipName) const {
  if (!Quill::StaysInFolder(clipName) || clipName.find_first_of("/\\") != std::string::npos) return false;
  std::error_code ec;
  // With an error code passed in, a failed lookup gives false instead of throwing; a folder is no
  // regular file, so "." gives false too.
  return std::filesystem::is_regular_file(_savePath + clipName, ec);
}

std::optional<Bytes> LocalAudioSaver::FileToBytes(const std::string& fileName) const {
  if (!IsPlainName(fileName, "FileToBytes")) return std::nullopt;
  std::ifstream in(_savePath + fileName, std::ios::binary);
  if (!in) {
    engine::Debug::LogError("LocalAudioSaver.FileToBytes: cannot read \"" + _savePath + fileName + "\"");
    return std::nullopt;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    engine::Debug::LogError("LocalAudioSaver.FileToBytes: reading \"" + _savePath + fileName + "\" failed");
    return std::nullopt;
  }
  return bytes;
}

bool LocalAudioSaver::ByteToFile(const std::string& fileName, const Bytes& byteArray) const {
  if (!IsPlainName(fileName, "ByteToFile")) return false;
  // The optional carries an error text, so having a value means the write failed.
  if (auto error = Quill::ReplaceFileAtomically(_savePath + fileName, byteArray.data(), byteArray.size())) {
    engine::Debug::LogError("LocalAudioSaver.ByteToFile: " + *error);
    return false;
  }
  return true;
}
