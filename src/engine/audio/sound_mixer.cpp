/*
 * Turns the list of playbacks into stereo blocks. Each Render first hands free voices to waiting
 * playbacks, then mixes plain pools directly and stretched pools through their stretcher into a
 * scratch buffer. Tails, master volume, extra sources and the analyser follow in that order, and
 * the result is added to the caller's buffer. A playback goes from Waiting to Playing to Ended,
 * and its ended record stays so that its owner can still ask for the state.
 */
#include "engine/audio/sound_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/voice_pool.h"

namespace engine {
namespace {

// Channels past the first two go to both sides at half strength.
constexpr float kExtraChannelGain = 0.5f;

// Render and MixPool share this test, so that a playing playback goes through either the direct
// pass or its pool's stretcher, not both.
bool Stretched(const VoicePool* pool) {
  return pool && pool->timeStretch() && !pool->timeStretch()->bypassed();
}

}  // namespace

SoundMixer& SoundMixer::Shared() {
  static SoundMixer* mixer = new SoundMixer();
  return *mixer;
}

std::uint32_t SoundMixer::Start(std::shared_ptr<const PcmData> pcm, bool loop, VoicePool* pool,
                                std::shared_ptr<const PlaybackControl> control) {
  std::uint32_t id = nextId_++;
  // Ids run from 1 to 0xFFFFFFFE and then start at 1 again, so the invalid id is not handed out.
  if (nextId_ == kInvalidPlayback) nextId_ = 1;
  playbacks_.push_back({id, std::move(pcm), std::move(control), pool, loop});
  // A free voice starts it now, so its player reads Playing straight away.
  TakeVoice(playbacks_.back());
  return id;
}

void SoundMixer::Stop(std::uint32_t id) {
  std::erase_if(playbacks_, [id](const Playback& p) { return p.id == id; });
}

void SoundMixer::Forget(std::uint32_t id) {
  // The state test keeps this from cutting off a playback that still waits or sounds.
  std::erase_if(playbacks_, [id](const Playback& p) { return p.id == id && p.state == PlaybackState::Ended; });
}

std::optional<PlaybackState> SoundMixer::StateOf(std::uint32_t id) const {
  for (const Playback& p : playbacks_)
    if (p.id == id) return p.state;
  return std::nullopt;
}

void SoundMixer::Attach(PcmSource* source) {
  // A source listed twice would be mixed twice per block.
  if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void SoundMixer::Detach(PcmSource* source) { std::erase(sources_, source); }

void SoundMixer::SetAnalyzer(bool on) {
  analyzer_ = on;
  levels_ = {};
}

void SoundMixer::Clear() {
  playbacks_.clear();
  draining_.clear();
  sources_.clear();
  masterVolume_ = 1.0f;
  SetAnalyzer(false);
}

bool SoundMixer::TakeVoice(Playback& p) const {
  VoicePool* pool = p.pool.get();
  if (!pool) {
    p.state = PlaybackState::Ended;
    return false;
  }
  // The asking playback is still Waiting, so it does not count itself. Paused ones stay Playing
  // and keep their voice: with two voices and two paused playbacks, a third goes on waiting.
  int busy = 0;
  for (const Playback& other : playbacks_)
    if (other.state == PlaybackState::Playing && other.pool.get() == pool) ++busy;
  if (busy >= pool->numVoices()) return false;
  p.state = PlaybackState::Playing;
  return true;
}

// Goes in starting order, so the playback of a pool that has waited longest gets its next free
// voice.
void SoundMixer::GiveVoices() {
  for (Playback& p : playbacks_)
    if (p.state == PlaybackState::Waiting) TakeVoice(p);
}

namespace {

// One frame of `c` channels as left and right.
template <int C>
void Frame(const float* at, std::size_t c, float& left, float& right) {
  // C is 1 or 2 for those channel counts and 0 for more, where `c` gives the count. A four-channel
  // frame 0.2, 0.4, 0.1, 0.1 gives left 0.3 and right 0.5.
  if constexpr (C == 1) {
    left = right = at[0];
  } else if constexpr (C == 2) {
    left = at[0];
    right = at[1];
  } else {
    left = at[0];
    right = at[1];
    for (std::size_t ch = 2; ch < c; ++ch) {
      left += at[ch] * kExtraChannelGain;
      right += at[ch] * kExtraChannelGain;
    }
  }
}

// Adds frames of `d` from `position` on to `out` until `frames` are done or the sound ends
// (a looping one wraps). The position counts the cue's frames in 1/48000ths, so a cue at any
// whole rate steps exactly and ends on the frame it should. Runs between the wrap points go
// without a test per frame: copied straight at the mixer's own rate, interpolated between
// neighbours otherwise.
template <int C>
void MixFrames(const PcmData& d, bool loop, float gain, std::uint64_t& position, float* out, int frames) {
  constexpr std::uint64_t unit = SoundMixer::kSampleRate;
  const std::uint64_t n = d.frames();
  // For 100 frames at 24000 Hz, end is 4,800,000 and step 24,000, so the sound lasts 200 output
  // frames. Position 24,000 lies halfway between frames 0 and 1.
  const std::uint64_t end = n * unit;
  const std::uint64_t step = static_cast<std::uint64_t>(d.sampleRate);
  const std::size_t c = static_cast<std::size_t>(d.channels);
  const float* s = d.samples.data();
  std::size_t f = 0;
  const std::size_t total = static_cast<std::size_t>(frames);
  float l0, r0, l1, r1;
  while (f < total) {
    if (position >= end) {
      if (!loop) return;
      // The remainder keeps the overshoot past the end, so a loop does not slip in time. It needs
      // a sound of at least one frame, which MixOne checks.
      position %= end;
    }
    const std::uint64_t i = position / unit;
    if (step == unit) {
      // Position is a whole multiple of unit here, as it starts at 0 and moves by unit, so no
      // fraction is lost.
      const std::size_t run = static_cast<std::size_t>(std::min<std::uint64_t>(total - f, n - i));
      for (std::size_t k = 0; k < run; ++k, ++f) {
        Frame<C>(s + (i + k) * c, c, l0, r0);
        out[2 * f] += l0 * gain;
        out[2 * f + 1] += r0 * gain;
      }
      position += run * unit;
      continue;
    }
    // Frames whose right-hand neighbour is inside the sound.
    const std::uint64_t inner = (n - 1) * unit;
    // Rounds up to count the steps that start before inner. With three frames at 24000 Hz, inner
    // is 96,000 and run is 4: positions 0, 24,000, 48,000 and 72,000. A single-frame sound gives
    // 0.
    std::size_t run = position < inner ? static_cast<std::size_t>((inner - position + step - 1) / step) : 0;
    run = std::min(run, total - f);
    for (std::size_t k = 0; k < run; ++k, ++f) {
      const std::uint64_t a = position / unit;
      const float frac = static_cast<float>(position % unit) / unit;
      Frame<C>(s + a * c, c, l0, r0);
      Frame<C>(s + (a + 1) * c, c, l1, r1);
      out[2 * f] += (l0 + (l1 - l0) * frac) * gain;
      out[2 * f + 1] += (r0 + (r1 - r0) * frac) * gain;
      position += step;
    }
    // A finished run goes back to the tests at the top. Only a position at or past the last frame
    // falls through, where reading frame a + 1 would leave the samples.
    if (run > 0 || f >= total) continue;
    // A frame past the last whole one: its neighbour is the start again when looping, the
    // last frame itself otherwise.
    const std::uint64_t j = loop ? 0 : i;
    const float frac = static_cast<float>(position % unit) / unit;
    Frame<C>(s + i * c, c, l0, r0);
    Frame<C>(s + j * c, c, l1, r1);
    out[2 * f] += (l0 + (l1 - l0) * frac) * gain;
    out[2 * f + 1] += (r0 + (r1 - r0) * frac) * gain;
    position += step;
    ++f;
  }
}

}  // namespace

void SoundMixer::MixOne(Playback& p, float* out, int frames) {
  const PcmData& d = *p.pcm;
  // Read anew on each call, so a volume change reaches a playback that is already sounding.
  const float gain = p.control ? p.control->volume : 1.0f;
  if (d.frames() > 0) {
    if (d.channels == 1) {
      MixFrames<1>(d, p.loop, gain, p.position, out, frames);
    } else if (d.channels == 2) {
      MixFrames<2>(d, p.loop, gain, p.position, out, frames);
    } else {
      MixFrames<0>(d, p.loop, gain, p.position, out, frames);
    }
  }
  // A sound without frames ends here on its first mix, unless it loops.
  if (!p.loop && p.position >= d.frames() * static_cast<std::uint64_t>(kSampleRate)) {
    p.state = PlaybackState::Ended;
    // The record stays for StateOf, but its hold on the samples is given up now.
    p.pcm.reset();
  }
}

void SoundMixer::MixPool(const VoicePool* pool, bool stretchedOnly, float* out, int frames) {
  for (Playback& p : playbacks_) {
    if (p.state != PlaybackState::Playing || (p.control && p.control->paused)) continue;
    const VoicePool* own = p.pool.get();
    // With stretchedOnly, takes the playbacks of `pool` alone; without it, `pool` is ignored and
    // those on stretched pools are left out. Paused playbacks were skipped above, so their
    // position stands still.
    if (stretchedOnly ? own != pool : Stretched(own)) continue;
    MixOne(p, out, frames);
  }
}

void SoundMixer::Render(std::span<float> stereo) {
  const int frames = static_cast<int>(stereo.size() / 2);
  GiveVoices();
  // Mixing apart from `stereo` keeps the master volume and the analyser off what the caller's
  // buffer already held.
  scratch_.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  MixPool(nullptr, false, scratch_.data(), frames);
  std::vector<VoicePool*> stretched;
  for (const Playback& p : playbacks_) {
    VoicePool* pool = p.pool.get();
    if (p.state == PlaybackState::Playing && Stretched(pool) &&
        std::find(stretched.begin(), stretched.end(), pool) == stretched.end())
      stretched.push_back(pool);
  }
  // The stretcher decides how much it pulls, so playbacks advance by the pulled frames, not by
  // `frames`. One can reach Ended while its last sound is still inside the stretcher.
  for (VoicePool* pool : stretched)
    pool->timeStretch()->Render(scratch_.data(), frames, [&](float* buffer, int n) { MixPool(pool, true, buffer, n); });
  // Pools whose voices have all ended let the stretcher's tail out.
  for (const Ref<VoicePool>& ref : draining_) {
    VoicePool* pool = ref.get();
    if (pool && pool->timeStretch() && std::find(stretched.begin(), stretched.end(), pool) == stretched.end())
      pool->timeStretch()->Drain(scratch_.data(), frames);
  }
  // Finished pools must leave the list, since idle() stays false while it holds an entry. This
  // block's stretched pools join afterwards, ready to drain once their voices stop.
  std::erase_if(draining_, [](const Ref<VoicePool>& ref) { return !ref || !ref->timeStretch() || !ref->timeStretch()->holdsSound(); });
  for (VoicePool* pool : stretched)
    if (std::find(draining_.begin(), draining_.end(), Ref<VoicePool>(pool)) == draining_.end()) draining_.emplace_back(pool);
  if (masterVolume_ != 1.0f)
    for (float& v : scratch_) v *= masterVolume_;
  // Sources join after the master volume, so it does not scale them, but the analyser below does
  // measure them.
  for (PcmSource* source : sources_) source->MixInto(scratch_, kSampleRate);
  if (analyzer_) Analyse(scratch_);
  for (std::size_t i = 0; i < scratch_.size(); ++i) stereo[i] += scratch_[i];
}

void SoundMixer::Analyse(std::span<const float> stereo) {
  const std::size_t frames = stereo.size() / 2;
  if (frames == 0) return;
  double sum[2] = {0, 0};
  // Peaks start from zero for each block. Samples 1 and 0 on one channel give peak 1 and rms about
  // 0.707.
  levels_ = {};
  for (std::size_t f = 0; f < frames; ++f) {
    for (int ch = 0; ch < 2; ++ch) {
      const float v = stereo[2 * f + static_cast<std::size_t>(ch)];
      levels_.peak[ch] = std::max(levels_.peak[ch], std::fabs(v));
      sum[ch] += static_cast<double>(v) * v;
    }
  }
  for (int ch = 0; ch < 2; ++ch) levels_.rms[ch] = static_cast<float>(std::sqrt(sum[ch] / static_cast<double>(frames)));
}

}  // namespace engine
