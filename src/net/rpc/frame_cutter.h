#pragma once
// Cutting received bytes into frames: every whole frame at the front of a buffer becomes a
// receiving Packet, its body XOR-decoded when a key is set and inflated when its command
// carries the compression mark. A compressed body that does not inflate, or would inflate past
// MAX_INFLATED_BODY, is dropped with an error; the frames around it are kept.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "net/codec/packet.h"

namespace Quill::Net::Simple {

// No message of ours comes near this; a frame of at most 64 KB that inflates past it is hostile.
inline constexpr std::size_t MAX_INFLATED_BODY = std::size_t{16} << 20;

// Appends the whole frames of `data[0, size)` to `out` and returns the bytes they took, or -1
// (logged) when a length field is below 20 or above `limit`: such a stream cannot be framed.
std::int32_t CutFrames(const std::uint8_t* data, std::int32_t size, std::int32_t limit, std::deque<Packet>& out,
                       const std::string& owner);

}  // namespace Quill::Net::Simple
