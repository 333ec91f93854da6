#pragma once
// RIFF/WAVE files of integer PCM (8, 16, 24 or 32 bits) or 32-bit float, read into PcmData;
// and 16-bit PCM written from it. Other encodings are refused with a reason.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/pcm.h"

namespace engine {

std::optional<PcmData> ReadWave(std::span<const std::uint8_t> bytes, std::string& error);
// The 44-byte header of a 16-bit PCM file of `frames` frames.
std::vector<std::uint8_t> WaveHeader16(int channels, int sampleRate, std::uint32_t frames);
std::vector<std::uint8_t> EncodeWave16(const PcmData& pcm);
// One sample as 16-bit PCM, clipped.
std::int16_t ToPcm16(float sample);

}  // namespace engine
