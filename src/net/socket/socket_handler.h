#pragma once
// The connection's states and the handler that receives its events, always on the main thread.
#include <cstdint>

#include "engine/io/socket_error.h"

namespace Quill::Net {

enum class ESocketState : std::int32_t { Connecting = 0, Reconnecting = 1, Connected = 2, Disconnecting = 3, Disconnected = 4 };

class ISocketHandler {
 public:
  virtual ~ISocketHandler() = default;
  virtual void OnConnect() = 0;
  virtual void OnReconnect() = 0;
  virtual void OnDisconnect() = 0;
  virtual void OnRecv() = 0;
  virtual void OnSend() = 0;
  virtual void OnError() = 0;
  virtual void OnException(const engine::SocketException& se) = 0;
};

}  // namespace Quill::Net
