// The connection layer as scripts see it. A SocketConn made by a script has no handler (the
// handler is the RPC client's native side), so its events go nowhere; scripts use it to dial
// and watch the state, and use SimpleRPC or Network for traffic.
#include "engine/lua/bind.h"
#include "net/owned_lua.h"
#include "net/socket/ipv6_support_midleware.h"
#include "net/socket/socket_conn.h"

namespace {
// The enumeration's values as a table of numbers.
struct ESocketStateClass {};

using namespace Quill::Net;
using engine::lua::Out;
auto state = [](ESocketState s) { return [s] { return static_cast<std::int32_t>(s); }; };

const engine::lua::Registration<ESocketStateClass> eSocketState("Quill.Net.ESocketState", [](engine::lua::ClassBuilder<ESocketStateClass>& cls) {
  cls.StaticProperty("Connecting", state(ESocketState::Connecting))
      .StaticProperty("Reconnecting", state(ESocketState::Reconnecting))
      .StaticProperty("Connected", state(ESocketState::Connected))
      .StaticProperty("Disconnecting", state(ESocketState::Disconnecting))
      .StaticProperty("Disconnected", state(ESocketState::Disconnected));
});

const engine::lua::Registration<ISocketHandler> iSocketHandler("Quill.Net.ISocketHandler", [](engine::lua::ClassBuilder<ISocketHandler>& cls) {
  cls.Method("OnConnect", &ISocketHandler::OnConnect)
      .Method("OnReconnect", &ISocketHandler::OnReconnect)
      .Method("OnDisconnect", &ISocketHandler::OnDisconnect)
      .Method("OnRecv", &ISocketHandler::OnRecv)
      .Method("OnSend", &ISocketHandler::OnSend)
      .Method("OnError", &ISocketHandler::OnError);
});

const engine::lua::Registration<SocketConn> socketConn("Quill.Net.SocketConn", [](engine::lua::ClassBuilder<SocketConn>& cls) {
  cls.Static("New", [](std::string name) { return std::make_unique<SocketConn>(std::move(name)); })
      .Property("State", [](const SocketConn& c) { return static_cast<std::int32_t>(c.State()); })
      .Property("Name", [](const SocketConn& c) { return c.Name(); })
      .Method("Connect", &SocketConn::Connect)
      .Method("Reconnect", &SocketConn::Reconnect)
      .Method("Disconnect", &SocketConn::Disconnect)
      .Method("Update", &SocketConn::Update);
});

const engine::lua::Registration<IPv6SupportMidleware> iPv6SupportMidleware("Quill.Net.IPv6SupportMidleware", [](engine::lua::ClassBuilder<IPv6SupportMidleware>& cls) {
  cls.Static("GetIPv6", &IPv6SupportMidleware::GetIPv6)
      .Static("GetIPType", [](const std::string& serverIp, const std::string& serverPorts, Out<std::string>& newServerIp,
                              Out<std::int32_t>& mIPType) {
        engine::AddressFamily family;
        IPv6SupportMidleware::GetIPType(serverIp, serverPorts, newServerIp.value, family);
        mIPType.value = static_cast<std::int32_t>(family);
      });
});

}  // namespace
