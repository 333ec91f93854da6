/*
 * Looks up the cue sheet, cue and voice pool afresh at each Play and starts a mixer playback,
 * keeping only its id. All playbacks of a source share one control object, through which volume
 * and pause reach them while they sound. Status and counts are worked out from the mixer when
 * asked for.
 */
#include "engine/audio/sound_source.h"

#include <cmath>

#include "engine/audio/sound_library.h"
#include "engine/log/log.h"
#include "engine/object/fields.h"

namespace engine {

SoundSource::SoundSource() : control_(std::make_shared<PlaybackControl>()) {}

// NaN, infinities and negative values all become 0.
void SoundSource::SetVolume(float volume) { control_->volume = std::isfinite(volume) && volume > 0 ? volume : 0.0f; }

std::uint32_t SoundSource::Fail(const std::string& why) {
  Debug::LogError("SoundSource: cannot play the cue '" + cueName + "' of the cue sheet '" + cueSheet + "': " + why);
  error_ = true;
  return SoundMixer::kInvalidPlayback;
}

void SoundSource::Prune() {
  SoundMixer& mixer = SoundMixer::Shared();
  std::erase_if(playbacks_, [&](std::uint32_t id) {
    std::optional<PlaybackState> state = mixer.StateOf(id);
    if (state == PlaybackState::Ended) mixer.Forget(id);
    // An id stopped through the mixer has no state, so it matches neither value and is dropped
    // too.
    return state != PlaybackState::Waiting && state != PlaybackState::Playing;
  });
}

std::uint32_t SoundSource::Play() {
  Prune();
  const CueSheet* sheet = SoundLibrary::GetCueSheet(cueSheet);
  if (!sheet) return Fail("the cue sheet is not registered");
  const Cue* cue = sheet->Find(cueName);
  if (!cue) return Fail("the cue sheet has no such cue");
  VoicePool* pool = SoundLibrary::FindVoicePool(voicePoolId_);
  if (!pool) return Fail("there is no voice pool " + std::to_string(voicePoolId_));
  if (cue->pcm->channels > pool->maxChannels() || cue->pcm->sampleRate > pool->maxSamplingRate())
    return Fail("its " + std::to_string(cue->pcm->channels) + " channels at " + std::to_string(cue->pcm->sampleRate) +
                " Hz are beyond what voice pool " + std::to_string(voicePoolId_) + " plays");
  error_ = false;
  // Either flag makes it loop, and the choice is fixed at the start: changing `loop` later affects
  // only later plays.
  std::uint32_t id = SoundMixer::Shared().Start(cue->pcm, loop || cue->loop, pool, control_);
  playbacks_.push_back(id);
  return id;
}

void SoundSource::Stop() {
  for (std::uint32_t id : playbacks_) SoundMixer::Shared().Stop(id);
  playbacks_.clear();
  error_ = false;
}

// The flag outlasts the playbacks, so one started while paused stays silent until Pause(false).
void SoundSource::Pause(bool pause) { control_->paused = pause; }

SoundSource::Status SoundSource::status() const {
  if (error_) return Status::Error;
  bool any = false, waiting = false;
  for (std::uint32_t id : playbacks_) {
    std::optional<PlaybackState> state = SoundMixer::Shared().StateOf(id);
    if (!state) continue;
    if (*state == PlaybackState::Playing) return Status::Playing;
    any = true;
    waiting = waiting || *state == PlaybackState::Waiting;
  }
  if (!any) return Status::Stop;
  // One ended and one waiting playback give Prep; PlayEnd needs all the known ones to have ended.
  return waiting ? Status::Prep : Status::PlayEnd;
}

std::size_t SoundSource::playingCount() const {
  std::size_t count = 0;
  for (std::uint32_t id : playbacks_)
    if (SoundMixer::Shared().StateOf(id) == PlaybackState::Playing) ++count;
  return count;
}

void SoundSource::Transfer(Fields& f) {
  f.Field("cueSheet", cueSheet);
  f.Field("cueName", cueName);
  f.Field("loop", loop);
  f.Field("use3dPositioning", use3dPositioning);
}

// The mixer shares ownership of the sound and the control, so playbacks would go on without this.
void SoundSource::OnDestroy() { Stop(); }

}  // namespace engine
