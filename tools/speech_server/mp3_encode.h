#pragma once
// MPEG layer 3 files made from samples, for the development speech service and the tests.
#include <cstdint>
#include <vector>

namespace speech_server {

// Mono samples (-1..1) at `rate` Hz as an MP3 file; empty when the encoder refuses the rate.
std::vector<std::uint8_t> EncodeMp3(const std::vector<float>& samples, int rate);
// `seconds` of a sine tone at `hertz`, half scale.
std::vector<float> Tone(double seconds, double hertz, int rate);

}  // namespace speech_server
