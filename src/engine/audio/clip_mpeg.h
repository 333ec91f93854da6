#pragma once
// MPEG audio (layers 1 to 3) decoded into a clip, as a web request for audio delivers it.
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/clip.h"

namespace engine {

// A new clip named `name` with the stream's rate and channels, owned by the runtime store;
// null, with a logged error, for bytes that hold no decodable audio.
AudioClip* DecodeMpegClip(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace engine
