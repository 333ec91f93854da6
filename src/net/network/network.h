#pragma once
// The one object through which scripts talk to the game server: a scene singleton that owns
// the RPC client (made on the first Connect, kept by later ones), drives it every frame and
// forwards every received frame to one script callback. It also sends fire-and-forget POSTs.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/bytes.h"
#include "core/singleton/scene_singleton.h"
#include "net/rpc/simple_rpc.h"

class Network : public Quill::SceneSingleton<Network> {
 public:
  using MsgCallback = std::function<void(std::int32_t, std::optional<Bytes>)>;

  // Closes an earlier connection without its disconnect callback, then opens to `ip`:`port`;
  // an empty callback keeps the one given before.
  void Connect(const std::string& ip, std::int32_t port, std::function<void()> onConnect,
               std::function<void()> onDisconnect);
  void RegistOnRecievedMsg(MsgCallback onRecievedMsg) { OnRecievedMsg = std::move(onRecievedMsg); }
  // Before the first Connect there is no client: the message is dropped with a warning.
  void SendMsg(std::int32_t cmd, std::optional<Bytes> buffer);
  // Before the first Connect this does nothing.
  void ShutDown(bool ignoreEvent);
  void SetBufferSize(std::int32_t size) { Quill::Net::Simple::SimpleRPC::SetBufferSize(size); }
  void SetTimeOut(float timeout) { Quill::Net::Simple::SimpleRPC::SetTimeOut(timeout); }
  // POSTs the UTF-8 bytes of `postData` with `header` from a routine on this object; the
  // answer is not looked at. Nothing is sent when the address or the data is empty.
  void SendPost(const std::string& postUrl, const std::string& postData, const std::map<std::string, std::string>& header);

  // Null before the first Connect.
  Quill::Net::Simple::SimpleRPC* Rpc() const { return rpc.get(); }

 protected:
  void Update() override;
  void Terminate() override;

 private:
  std::unique_ptr<Quill::Net::Simple::SimpleRPC> rpc;
  MsgCallback OnRecievedMsg;
};
