#pragma once
// One game-server frame: a 20-byte header (total length, command, twelve reserved zero bytes,
// all big-endian) and an optional body. Sent frames carry their command in the header and
// leave `Cmd` 0; received frames read `Cmd` from the header once the compression mark is gone.
#include <array>
#include <cstdint>
#include <optional>

#include "core/bytes.h"

namespace Quill::Net::Simple {

// Identifiers the script application supplies; the header does not carry them.
struct NetUserInfo {
  std::int64_t Uid = 0;
  std::int32_t Sid = 0;
};

class Packet {
 public:
  static constexpr int HEAD_SIZE = 20;
  // A received command at or above this marks a zlib-compressed body.
  static constexpr std::int32_t COMPRESS_MARK = 100000000;

  // A frame to send; the body is moved in, not copied.
  Packet(NetUserInfo userInfo, std::int32_t cmd, std::optional<Bytes> bodyBuffer);
  using Head = std::array<std::uint8_t, 20>;

  // A received frame.
  Packet(const Head& headBuffer, std::optional<Bytes> bodyBuffer);
  // The same from bytes of any length: std::invalid_argument unless there are HEAD_SIZE.
  Packet(const Bytes& headBuffer, std::optional<Bytes> bodyBuffer);

  std::int32_t Cmd = 0;

  int TotalSize() const { return bodyLength + HEAD_SIZE; }
  int HeadSize() const { return HEAD_SIZE; }
  int BodySize() const { return bodyLength; }
  const Head& HeadBuffer() const { return headBuffer; }
  const std::optional<Bytes>& BodyBuffer() const { return bodyBuffer; }
  // The command as the header holds it.
  std::int32_t HeadCmd() const;

 private:
  Head headBuffer{};
  std::optional<Bytes> bodyBuffer;
  std::int32_t bodyLength = 0;
};

}  // namespace Quill::Net::Simple
