#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/loop/time.h"
#include "engine/object/fields.h"

namespace engine {

void AudioSource::Play() {
  time_ = 0;
  playing_ = static_cast<bool>(clip);
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0;
}

void AudioSource::Update() {
  if (!playing_) return;
  if (!clip) {
    Stop();
    return;
  }
  time_ += static_cast<float>(Time::deltaTime());
  const float length = clip->length();
  if (time_ < length) return;
  if (loop && length > 0) {
    time_ = std::fmod(time_, length);
  } else {
    Stop();
  }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Transfer(Fields& fields) {
  fields.Field("clip", clip);
  fields.Field("volume", volume);
  fields.Field("loop", loop);
}

}  // namespace engine
