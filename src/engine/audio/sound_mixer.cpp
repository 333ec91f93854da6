#include "engine/audio/sound_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/voice_pool.h"

namespace engine {
namespace {

// Channels past the first two go to both sides at half strength.
constexpr float kExtraChannelGain = 0.5f;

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
  std::erase_if(playbacks_, [id](const Playback& p) { return p.id == id && p.state == PlaybackState::Ended; });
}

std::optional<PlaybackState> SoundMixer::StateOf(std::uint32_t id) const {
  for (const Playback& p : playbacks_)
    if (p.id == id) return p.state;
  return std::nullopt;
}

void SoundMixer::Attach(PcmSource* source) {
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
  int busy = 0;
  for (const Playback& other : playbacks_)
    if (other.state == PlaybackState::Playing && other.pool.get() == pool) ++busy;
  if (busy >= pool->numVoices()) return false;
  p.state = PlaybackState::Playing;
  return true;
}

void SoundMixer::GiveVoices() {
  for (Playback& p : playbacks_)
    if (p.state == PlaybackState::Waiting) TakeVoice(p);
}

void SoundMixer::MixOne(Playback& p, float* out, int frames) {
  const PcmData& d = *p.pcm;
  const std::size_t n = d.frames();
  const std::size_t c = static_cast<std::size_t>(d.channels);
  const double step = static_cast<double>(d.sampleRate) / kSampleRate;
  const float gain = p.control ? p.control->volume : 1.0f;
  const float* s = d.samples.data();
  for (int f = 0; f < frames && n > 0; ++f) {
    if (p.position >= static_cast<double>(n)) {
      if (!p.loop) break;
      p.position = std::fmod(p.position, static_cast<double>(n));
    }
    const std::size_t i = static_cast<std::size_t>(p.position);
    const float frac = static_cast<float>(p.position - static_cast<double>(i));
    const std::size_t j = i + 1 < n ? i + 1 : (p.loop ? 0 : i);
    float left = 0, right = 0;
    for (std::size_t ch = 0; ch < c; ++ch) {
      const float a = s[i * c + ch];
      const float v = frac == 0.0f ? a : a + (s[j * c + ch] - a) * frac;
      if (c == 1) {
        left = right = v;
      } else if (ch == 0) {
        left += v;
      } else if (ch == 1) {
        right += v;
      } else {
        left += v * kExtraChannelGain;
        right += v * kExtraChannelGain;
      }
    }
    out[2 * f] += left * gain;
    out[2 * f + 1] += right * gain;
    p.position += step;
  }
  if (!p.loop && p.position >= static_cast<double>(n)) {
    p.state = PlaybackState::Ended;
    p.pcm.reset();
  }
}

void SoundMixer::MixPool(const VoicePool* pool, bool stretchedOnly, float* out, int frames) {
  for (Playback& p : playbacks_) {
    if (p.state != PlaybackState::Playing || (p.control && p.control->paused)) continue;
    const VoicePool* own = p.pool.get();
    if (stretchedOnly ? own != pool : Stretched(own)) continue;
    MixOne(p, out, frames);
  }
}

void SoundMixer::Render(std::span<float> stereo) {
  const int frames = static_cast<int>(stereo.size() / 2);
  GiveVoices();
  scratch_.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  MixPool(nullptr, false, scratch_.data(), frames);
  std::vector<VoicePool*> stretched;
  for (const Playback& p : playbacks_) {
    VoicePool* pool = p.pool.get();
    if (p.state == PlaybackState::Playing && Stretched(pool) &&
        std::find(stretched.begin(), stretched.end(), pool) == stretched.end())
      stretched.push_back(pool);
  }
  for (VoicePool* pool : stretched)
    pool->timeStretch()->Render(scratch_.data(), frames, [&](float* buffer, int n) { MixPool(pool, true, buffer, n); });
  // Pools whose voices have all ended let the stretcher's tail out.
  for (const Ref<VoicePool>& ref : draining_) {
    VoicePool* pool = ref.get();
    if (pool && pool->timeStretch() && std::find(stretched.begin(), stretched.end(), pool) == stretched.end())
      pool->timeStretch()->Drain(scratch_.data(), frames);
  }
  std::erase_if(draining_, [](const Ref<VoicePool>& ref) { return !ref || !ref->timeStretch() || !ref->timeStretch()->holdsSound(); });
  for (VoicePool* pool : stretched)
    if (std::find(draining_.begin(), draining_.end(), Ref<VoicePool>(pool)) == draining_.end()) draining_.emplace_back(pool);
  if (masterVolume_ != 1.0f)
    for (float& v : scratch_) v *= masterVolume_;
  for (PcmSource* source : sources_) source->MixInto(scratch_, kSampleRate);
  if (analyzer_) Analyse(scratch_);
  for (std::size_t i = 0; i < scratch_.size(); ++i) stereo[i] += scratch_[i];
}

void SoundMixer::Analyse(std::span<const float> stereo) {
  const std::size_t frames = stereo.size() / 2;
  if (frames == 0) return;
  double sum[2] = {0, 0};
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
