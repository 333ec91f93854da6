#pragma once
// The 4-byte message id scripts put in front of a body, so that they can pair the server's
// answers with their requests.
#include <cstdint>
#include <optional>

#include "core/bytes.h"

class ProtoHelper {
 public:
  ProtoHelper() = delete;

  // `msg` unchanged for id 0; otherwise the id's 4 big-endian bytes followed by `msg`.
  static Bytes AppendMsgByID(const Bytes& msg, std::uint32_t msgID);
  // With at least 4 bytes: the id and the bytes after it; otherwise none and 0.
  static void GetMsgCtxAndID(const Bytes& msg, std::optional<Bytes>& result, std::uint32_t& msgID);
};
