// BIClient as scripts see it: reached through BIClient.Ins; datagrams are strings of bytes.
#include "engine/lua/bind.h"
#include "net/analytics/bi_client.h"

namespace {

const engine::lua::Registration<BIClient, engine::Behaviour> biClient("BIClient", [](engine::lua::ClassBuilder<BIClient>& cls) {
  cls.StaticProperty("Ins", [] { return BIClient::Ins(); })
      .StaticProperty("Instance", [] { return BIClient::Instance(); })
      .Static("GetInstance", [] { return BIClient::GetInstance(); })
      .Method("Connect", &BIClient::Connect)
      .Method("ConnectByHostName", &BIClient::ConnectByHostName)
      .Method("SendBIData", &BIClient::SendBIData)
      .Method("Send", &BIClient::Send)
      .Method("Close", &BIClient::Close);
});

}  // namespace
