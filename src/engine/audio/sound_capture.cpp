/*
 * Streams float stereo blocks to a temporary WAV file as 16-bit samples. Start writes a header for
 * zero frames, Write appends blocks and counts their frames, and Stop rewrites the header with the
 * final count before renaming the file to its target. The open file in the shared state is what
 * marks a recording as running.
 */
#include "engine/audio/sound_capture.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/asset/little_endian.h"
#include "engine/audio/sound_mixer.h"
#include "engine/audio/wave_file.h"
#include "engine/log/log.h"
#include "engine/loop/player_loop.h"

namespace engine {
namespace {

struct CaptureState {
  std::FILE* file = nullptr;
  std::string path, temp;
  std::uint64_t frames = 0;
  // Set when the file is full or a write fails; later blocks are ignored, but the file stays open
  // until Stop.
  bool failed = false;
};

CaptureState& S() {
  static CaptureState* state = new CaptureState();
  return *state;
}

// A WAV file counts its data in 32 bits.
constexpr std::uint64_t kMaxFrames = (0xFFFFFFFFull - 36) / 4;

const LoopTeardown reset(PlayerLoop::Teardown::Made, [] { SoundCapture::Stop(); });

}  // namespace

bool SoundCapture::Start(const std::string& path) {
  Stop();
  CaptureState& s = S();
  s.path = path;
  s.temp = path + ".part";
  s.frames = 0;
  s.failed = false;
  s.file = std::fopen(s.temp.c_str(), "wb");
  std::vector<std::uint8_t> header = WaveHeader16(2, SoundMixer::kSampleRate, 0);
  if (!s.file || std::fwrite(header.data(), 1, header.size(), s.file) != header.size()) {
    Debug::LogError("SoundCapture: cannot write '" + s.temp + "'");
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    return false;
  }
  return true;
}

bool SoundCapture::recording() { return S().file != nullptr; }

void SoundCapture::Write(std::span<const float> stereo) {
  CaptureState& s = S();
  if (!s.file || s.failed) return;
  const std::size_t frames = stereo.size() / 2;
  // A block that would pass the limit is dropped whole, which also keeps the count within the 32
  // bits Stop casts it to.
  if (s.frames + frames > kMaxFrames) {
    Debug::LogWarning("SoundCapture: '" + s.path + "' is full; the rest of the sound is not recorded");
    s.failed = true;
    return;
  }
  // Two channels of 2 bytes make 4 bytes a frame.
  std::vector<std::uint8_t> bytes(frames * 4);
  for (std::size_t i = 0; i < frames * 2; ++i)
    little_endian::WriteU16(bytes.data() + i * 2, static_cast<std::uint16_t>(ToPcm16(stereo[i])));
  if (std::fwrite(bytes.data(), 1, bytes.size(), s.file) != bytes.size()) {
    Debug::LogError("SoundCapture: cannot write '" + s.temp + "'");
    s.failed = true;
    return;
  }
  // Counts only blocks written in full, so the final header does not include a failed one.
  s.frames += frames;
}

bool SoundCapture::Stop() {
  CaptureState& s = S();
  if (!s.file) return true;
  std::vector<std::uint8_t> header = WaveHeader16(2, SoundMixer::kSampleRate, static_cast<std::uint32_t>(s.frames));
  bool ok = std::fseek(s.file, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), s.file) == header.size();
  // The close comes first in the condition so that it runs even after an earlier error; its own
  // result matters because it flushes buffered data.
  ok = std::fclose(s.file) == 0 && ok;
  s.file = nullptr;
  std::error_code ec;
  if (ok) std::filesystem::rename(s.temp, s.path, ec);
  if (!ok || ec) {
    Debug::LogError("SoundCapture: cannot finish '" + s.path + "'");
    // Reuses the error code, so a failed removal goes unreported.
    std::filesystem::remove(s.temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
