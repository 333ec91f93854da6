#pragma once
// The folder of voice files, "<base>/audio/". File names are clip names as they are; a name
// that would leave the folder (absolute, "..", a separator) is refused with a logged error.
// The folder is not created here: writes into a missing folder fail.
#include <optional>
#include <string>

#include "core/bytes.h"

class LocalAudioSaver {
 public:
  explicit LocalAudioSaver(const std::string& basePath);

  bool IsExsitAudioFile(const std::string& clipName) const;
  std::optional<Bytes> FileToBytes(const std::string& fileName) const;
  // Replaces the file atomically; false, logged, on any failure.
  bool ByteToFile(const std::string& fileName, const Bytes& byteArray) const;
  // Voice files are kept for good.
  void DeleteOutOdData() {}

  const std::string& savePath() const { return _savePath; }

 private:
  std::string _savePath;
};
