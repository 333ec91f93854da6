// Received bytes from the game server cut into frames: the bytes taken lie inside the input and
// every frame's length is its body's.
#include <cstdint>
#include <deque>

#include "fuzz_check.h"
#include "net/codec/packet.h"
#include "net/rpc/frame_cutter.h"

using Quill::Net::Simple::Packet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietLog();
  if (size > 1 << 20) return 0;
  std::deque<Packet> frames;
  const auto length = static_cast<std::int32_t>(size);
  const std::int32_t used = Quill::Net::Simple::CutFrames(data, length, 65536, frames, "fuzz");
  FUZZ_CHECK(used >= -1 && used <= length, "the bytes taken lie inside the input");
  for (const Packet& frame : frames) {
    const std::size_t body = frame.BodyBuffer() ? frame.BodyBuffer()->size() : 0;
    FUZZ_CHECK(frame.BodySize() >= 0 && static_cast<std::size_t>(frame.BodySize()) == body,
               "a frame's length is its body's");
  }
  if (used == 0) FUZZ_CHECK(frames.empty(), "no frame comes from no bytes");
  return 0;
}
