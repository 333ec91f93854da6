#pragma once
// The software mixer: every playback of a cue, mixed to 48 kHz stereo float, voice pool by
// voice pool (through a pool's time-stretch when its speed is not 1), then the master bus
// volume of the attached DSP bus setting, then the extra PCM sources that have joined.
// `Render` is driven by the frame clock (sound_output.h); everything is on the main thread.
//
// An extra source implements `PcmSource` and joins with `Attach`:
//
//   class Tone : public engine::PcmSource {
//     void MixInto(std::span<float> stereo, int sampleRate) override { /* add samples */ }
//   };
//   engine::SoundMixer::Shared().Attach(&tone);  // Detach before it goes
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/audio/pcm.h"
#include "engine/audio/voice_pool.h"
#include "engine/object/ref.h"

namespace engine {

// Anything else that sounds: it adds `stereo.size() / 2` interleaved frames at `sampleRate`.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  virtual void MixInto(std::span<float> stereo, int sampleRate) = 0;
};

// What a player changes on its playbacks while they sound.
struct PlaybackControl {
  float volume = 1.0f;
  bool paused = false;
};

enum class PlaybackState { Waiting, Playing, Ended };

// The master bus's levels over the last rendered block, per channel (left, right).
struct BusLevels {
  float peak[2] = {0, 0};
  float rms[2] = {0, 0};
};

class SoundMixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr std::uint32_t kInvalidPlayback = 0xFFFFFFFFu;

  static SoundMixer& Shared();

  // A new playback of `pcm` on `pool`, playing at once when the pool has a free voice and
  // otherwise waiting for one; its id.
  std::uint32_t Start(std::shared_ptr<const PcmData> pcm, bool loop, VoicePool* pool,
                      std::shared_ptr<const PlaybackControl> control);
  // Ends a playback at once; an unknown id is ignored.
  void Stop(std::uint32_t id);
  // Forgets an ended playback's record.
  void Forget(std::uint32_t id);
  // Empty for a playback stopped or never started.
  std::optional<PlaybackState> StateOf(std::uint32_t id) const;
  std::size_t playbackCount() const { return playbacks_.size(); }

  // Mixes the next `stereo.size() / 2` frames over what `stereo` holds.
  void Render(std::span<float> stereo);
  // Nothing plays, nothing has joined and no stretcher holds sound: rendering would give
  // silence, which `Rest` stands for (the analyser then reads zero).
  bool idle() const { return playbacks_.empty() && sources_.empty() && draining_.empty(); }
  void Rest() { levels_ = {}; }

  void Attach(PcmSource* source);
  void Detach(PcmSource* source);

  void SetMasterVolume(float volume) { masterVolume_ = volume; }
  float masterVolume() const { return masterVolume_; }
  void SetAnalyzer(bool on);
  bool analyzerOn() const { return analyzer_; }
  // Zeros while the analyser is off.
  const BusLevels& busLevels() const { return levels_; }

  // Every playback and source gone, the bus as it starts.
  void Clear();

 private:
  struct Playback {
    std::uint32_t id;
    std::shared_ptr<const PcmData> pcm;
    std::shared_ptr<const PlaybackControl> control;
    Ref<VoicePool> pool;
    bool loop;
    PlaybackState state = PlaybackState::Waiting;
    std::uint64_t position = 0;  // in the cue's own frames, counted in 1/48000ths
  };

  void GiveVoices();
  bool TakeVoice(Playback& p) const;
  void MixPool(const VoicePool* pool, bool stretchedOnly, float* out, int frames);
  static void MixOne(Playback& p, float* out, int frames);
  void Analyse(std::span<const float> stereo);

  std::vector<Playback> playbacks_;  // in the order they started
  std::vector<PcmSource*> sources_;
  // Pools stretched in an earlier block, whose stretcher may still hold sound.
  std::vector<Ref<VoicePool>> draining_;
  std::uint32_t nextId_ = 1;
  float masterVolume_ = 1.0f;
  bool analyzer_ = false;
  BusLevels levels_;
  std::vector<float> scratch_;
};

}  // namespace engine
