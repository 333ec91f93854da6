// The connection layer as scripts see it. A SocketConn made by a script has no handler (the
// handler is the RPC client's native side), so its events go nowhere; scripts use it to dial
// and watch the state, and use SimpleRPC or Network for traffic.
#include "engine/lua/bind.h"
#include "net/net_bindings.h"
#include "net/owned_lua.h"
#include "net/socket/ipv6_support_midleware.h"
#include "net/socket/socket_conn.h"

namespace {
// The enumeration's values as a table of numbers.
struct ESocketStateClass {};
}  // namespace

void BindSocketConn(engine::ScriptHost& host) {
  using namespace Quill::Net;
  using engine::lua::Out;
  auto state = [](ESocketState s) { return [s] { return static_cast<std::int32_t>(s); }; };
  engine::lua::ClassBuilder<ESocketStateClass>(host, "Quill.Net.ESocketState")
      .StaticProperty("Connecting", state(ESocketState::Connecting))
      .StaticProperty("Reconnecting", state(ESocketState::Reconnecting))
      .StaticProperty("Connected", state(ESocketState::Connected))
      .StaticProperty("Disconnecting", state(ESocketState::Disconnecting))
      .StaticProperty("Disconnected", state(ESocketState::Disconnected));
  engine::lua::ClassBuilder<ISocketHandler>(host, "Quill.Net.ISocketHandler")
      .Method("OnConnect", &ISocketHandler::OnConnect)
      .Method("OnReconnect", &ISocketHandler::OnReconnect)
      .Method("OnDisconnect", &ISocketHandler::OnDisconnect)
      .Method("OnRecv", &ISocketHandler::OnRecv)
      .Method("OnSend", &ISocketHandler::OnSend)
      .Method("OnError", &ISocketHandler::OnError);
  engine::lua::ClassBuilder<SocketConn>(host, "Quill.Net.SocketConn")
      .Static("New", [](std::string name) { return std::make_unique<SocketConn>(std::move(name)); })
      .Property("State", [](const SocketConn& c) { return static_cast<std::int32_t>(c.State()); })
      .Property("Name", [](const SocketConn& c) { return c.Name(); })
      .Method("Connect", &SocketConn::Connect)
      .Method("Reconnect", &SocketConn::Reconnect)
      .Method("Disconnect", &SocketConn::Disconnect)
      .Method("Update", &SocketConn::Update);
  engine::lua::ClassBuilder<IPv6SupportMidleware>(host, "Quill.Net.IPv6SupportMidleware")
      .Static("GetIPv6", &IPv6SupportMidleware::GetIPv6)
      .Static("GetIPType", [](const std::string& serverIp, const std::string& serverPorts, Out<std::string>& newServerIp,
                              Out<std::int32_t>& mIPType) {
        engine::AddressFamily family;
        IPv6SupportMidleware::GetIPType(serverIp, serverPorts, newServerIp.value, family);
        mIPType.value = static_cast<std::int32_t>(family);
      });
}
