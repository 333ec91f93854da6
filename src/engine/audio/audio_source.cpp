/*
 * Plays one clip on two separate clocks. Update moves time_ on by the frame time and decides when
 * playback ends, while MixInto moves mixed_ on by the frames it produces. Play resets both and
 * attaches the source to the shared mixer; Stop detaches it.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/loop/time.h"
#include "engine/object/fields.h"

namespace engine {

// The mixer was given a plain pointer to this object, so it has to drop it before the object goes.
AudioSource::~AudioSource() { SoundMixer::Shared().Detach(this); }

void AudioSource::Play() {
  time_ = 0;
  mixed_ = 0;
  playing_ = static_cast<bool>(clip);
  if (playing_) SoundMixer::Shared().Attach(this);
}

void AudioSource::Stop() {
  playing_ = false;
  time_ = 0;
  SoundMixer::Shared().Detach(this);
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
    // Keeps the overshoot, so a 2 second clip at 2.1 goes on from 0.1.
    time_ = std::fmod(time_, length);
  } else {
    Stop();
  }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::MixInto(std::span<float> stereo, int sampleRate) {
  const AudioClip* c = clip.get();
  if (!playing_ || !c || sampleRate < 1 || c->samples() < 1) return;
  const std::vector<float>& data = c->data();
  const auto frames = static_cast<std::size_t>(c->samples());
  const auto channels = static_cast<std::size_t>(c->channels());
  // Clip frames per output frame: a 22050 Hz clip mixed at 44100 Hz advances by 0.5.
  const double step = static_cast<double>(c->frequency()) / sampleRate;
  // One side's value at a whole clip frame; the second side repeats a mono clip.
  auto at = [&](std::size_t frame, std::size_t side) { return data[frame * channels + (channels > 1 ? side : 0)]; };
  for (std::size_t out = 0; out + 1 < stereo.size(); out += 2) {
    if (mixed_ >= static_cast<double>(frames)) {
      // Only the sound ends here; playing_ stays set until Update or Stop clears it.
      if (!loop) return;
      mixed_ = std::fmod(mixed_, static_cast<double>(frames));
    }
    const auto whole = static_cast<std::size_t>(mixed_);
    const auto blend = static_cast<float>(mixed_ - static_cast<double>(whole));
    // The last frame blends towards frame 0 in a loop and otherwise towards itself, so the read
    // stays inside the clip.
    const std::size_t next = whole + 1 < frames ? whole + 1 : (loop ? 0 : whole);
    // Adds to the buffer, so sound already in it is kept.
    for (std::size_t side = 0; side < 2; ++side)
      stereo[out + side] += volume * (at(whole, side) * (1 - blend) + at(next, side) * blend);
    mixed_ += step;
  }
}

void AudioSource::Transfer(Fields& fields) {
  fields.Field("clip", clip);
  fields.Field("volume", volume);
  fields.Field("loop", loop);
}

}  // namespace engine
