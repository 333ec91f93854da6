#pragma once
// The bounded cache of recognised texts by clip name: evicts in the order of saving and
// refuses a name it holds. A copy is the same cache (scripts hold copies).
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

class VoiceTextSaver {
 public:
  explicit VoiceTextSaver(std::int32_t maxSaveCount);

  void Save(const std::string& clipName, const std::string& voiceText);
  // The stored text, or false with `txt` empty.
  bool TryGet(const std::string& clipName, std::string& txt) const;
  void Disposed();

 private:
  struct Store {
    std::list<std::string> nameList;
    std::map<std::string, std::string> map;
    std::int32_t maxSaveCount;
    bool disposed = false;
  };
  std::shared_ptr<Store> store_;
};
