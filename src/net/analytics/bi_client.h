#pragma once
// Analytics records as single UDP datagrams to a collector the script application names:
// one kind byte (1) followed by the record's UTF-8 text. Sending never reports failure; every
// error is logged and the record is lost.
#include <cstdint>
#include <memory>
#include <string>

#include "core/bytes.h"
#include "core/singleton/scene_singleton.h"
#include "engine/io/udp_client.h"

class BIClient : public Quill::SceneSingleton<BIClient> {
 public:
  // A numeric address fixes the remote end; anything else is logged and leaves none.
  void Connect(const std::string& ip, std::int32_t port);
  void ConnectByHostName(const std::string& hostName, std::int32_t port);
  void SendBIData(const std::string& info);
  void Send(const Bytes& dgram);
  void Close();

 protected:
  void Terminate() override { Close(); }

 private:
  std::unique_ptr<engine::UdpClient> client;
  Bytes _sendBuffer;
};
