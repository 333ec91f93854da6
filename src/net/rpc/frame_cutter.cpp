/*
 * Walks a byte buffer from its front and turns each complete frame into a packet, decoding the
 * body before inflating it. The caller removes the bytes reported as used, keeps the tail and
 * calls again when more have arrived.
 */
#include "net/rpc/frame_cutter.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/io/zlib_inflate.h"
#include "engine/log/log.h"
#include "net/codec/big_endian_helper.h"
#include "net/codec/encrypt_helper.h"

namespace Quill::Net::Simple {

std::int32_t CutFrames(const std::uint8_t* data, std::int32_t size, std::int32_t limit, std::deque<Packet>& out,
                       const std::string& owner) {
  constexpr std::int32_t HEAD_SIZE = Packet::HEAD_SIZE;
  std::int32_t at = 0;
  while (size - at >= HEAD_SIZE) {
    const std::uint8_t* frame = data + at;
    const std::int32_t length = BigEndianHelper::ReadInt32(frame);
    // Tested before waiting for more bytes: a frame longer than the limit could never become
    // complete and would stall the stream.
    if (length < 0 || length > limit) {
      engine::Debug::LogError("too huge package on receive, msgSize=" + std::to_string(length));
      return -1;
    }
    if (length < HEAD_SIZE) {
      engine::Debug::LogError("too small package on receive, msgSize=" + std::to_string(length));
      return -1;
    }
    // An incomplete frame stays for the next call: 50 bytes holding a frame of 30 and the start of
    // one of 40 return 30.
    if (length > size - at) break;
    Packet::Head head;
    std::copy(frame, frame + HEAD_SIZE, head.begin());
    std::optional<Bytes> body;
    if (length > HEAD_SIZE) {
      body.emplace(frame + HEAD_SIZE, frame + length);
      // XOR is its own inverse, so the call that codes outgoing bodies also decodes here.
      if (EncryptHelper::NeedEncodeMsg()) EncryptHelper::EncodeMsgContent(*body);
      const std::int32_t cmd = BigEndianHelper::ReadInt32(head.data() + 4);
      if (cmd >= Packet::COMPRESS_MARK) {
        // Packet takes Cmd from this header, so the mark must go first: 100000007 becomes 7.
        BigEndianHelper::WriteInt32(cmd - Packet::COMPRESS_MARK, head.data() + 4);
        std::string error;
        body = InflateZlib(*body, error, MAX_INFLATED_BODY);
        if (!body)
          engine::Debug::LogError("SimpleRPC " + owner + ": the compressed body of command " +
                                  std::to_string(cmd - Packet::COMPRESS_MARK) + " does not inflate (" + error +
                                  "); the frame is dropped");
      }
    }
    // Advances past a dropped frame too, so the next one is read from its proper start.
    at += length;
    if (length == HEAD_SIZE || body) out.emplace_back(std::move(head), std::move(body));
  }
  return at;
}

}  // namespace Quill::Net::Simple
