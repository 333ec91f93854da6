#pragma once
// The bounded cache of decoded voice clips: evicts in the order of storing, never refreshes on
// read, never replaces a name it holds. A copy is the same cache (scripts hold copies).
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/clip.h"
#include "engine/object/ref.h"

class AudioClipSaver {
 public:
  explicit AudioClipSaver(std::int32_t saver_max_number);

  void AddAudioClip(const std::string& clipName, engine::AudioClip* clip);
  // Null for an empty name or one that is not held.
  engine::AudioClip* GetAudioClip(const std::string& clipName) const;
  // Empties the cache for good.
  void Disposed();

 private:
  struct Store {
    std::int32_t saver_max_number;
    std::list<std::string> listAudioNames;
    std::map<std::string, engine::Ref<engine::AudioClip>> dicAudioClips;
    bool disposed = false;
  };
  std::shared_ptr<Store> store_;
};
