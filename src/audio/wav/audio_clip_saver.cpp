/*
 * Keeps clips in a map for lookup by name and their names in a list by age, both inside one shared
 * Store. AddAudioClip changes the two together, and after Disposed adding does nothing and every
 * lookup gives null.
 */
#include "audio/wav/audio_clip_saver.h"

AudioClipSaver::AudioClipSaver(std::int32_t saver_max_number)
    : store_(std::make_shared<Store>(Store{saver_max_number, {}, {}, false})) {}

void AudioClipSaver::AddAudioClip(const std::string& clipName, engine::AudioClip* clip) {
  Store& s = *store_;
  if (s.disposed || s.dicAudioClips.contains(clipName)) return;
  s.listAudioNames.push_back(clipName);
  s.dicAudioClips[clipName] = clip;
  // The new name is already counted here: with a capacity of 2, the third name makes 3 > 2 and the
  // first one goes.
  if (static_cast<std::int64_t>(s.listAudioNames.size()) <= s.saver_max_number) return;
  // The evicted clip was made for this cache (a recording or a decoded file) and goes with it.
  auto oldest = s.dicAudioClips.find(s.listAudioNames.front());
  if (oldest != s.dicAudioClips.end()) {
    // Spares a clip that is the very one being added, as it may now be held under the new name.
    if (engine::AudioClip* evicted = oldest->second.get(); evicted && evicted != clip) engine::Object::Destroy(evicted);
    s.dicAudioClips.erase(oldest);
  }
  s.listAudioNames.pop_front();
}

engine::AudioClip* AudioClipSaver::GetAudioClip(const std::string& clipName) const {
  if (clipName.empty() || store_->disposed) return nullptr;
  auto it = store_->dicAudioClips.find(clipName);
  return it == store_->dicAudioClips.end() ? nullptr : it->second.get();
}

void AudioClipSaver::Disposed() {
  store_->listAudioNames.clear();
  store_->dicAudioClips.clear();
  store_->disposed = true;
}
