// Quill.Net.Simple.SimpleRPC and Request as scripts see them. The client's event fields take Lua
// functions and read as whether one is set.
#include "engine/lua/bind.h"
#include "net/owned_lua.h"
#include "net/rpc/request.h"
#include "net/rpc/simple_rpc.h"

namespace {

using Quill::Net::Simple::SimpleRPC;

// Makes a getter and setter pair for one event field. F is deduced from the member pointer, so the
// same code serves the callbacks without arguments and the message callback. The getter reports
// only whether a function is set and does not give it back; the setter replaces the earlier one.
template <class F>
auto Event(F SimpleRPC::*field) {
  return std::make_pair([field](const SimpleRPC& rpc) { return static_cast<bool>(rpc.*field); },
                        [field](SimpleRPC& rpc, F f) { rpc.*field = std::move(f); });
}


using Quill::Net::ISocketHandler;
using Quill::Net::Simple::Packet;
using Quill::Net::Simple::Request;
using R = SimpleRPC;
// These pairs stand above the registration because namespace-scope objects in one file are
// initialised from top to bottom. Having static storage, they can be used in its lambda without a
// capture.
auto [connectGet, connectSet] = Event(&R::OnConnectEvent);
auto [reconnectGet, reconnectSet] = Event(&R::OnReconnectEvent);
auto [disconnectGet, disconnectSet] = Event(&R::OnDisconnectEvent);
auto [msgGet, msgSet] = Event(&R::OnRecievedMsg);

// New returns a std::unique_ptr because the client cannot be copied and Init registers its address
// as the socket handler, so Lua has to own that one instance. The buffer sizes and the timeout are
// static: SetBufferSize and SetTimeOut change them for every client, not just one.
const engine::lua::Registration<R, ISocketHandler> simpleRPC("Quill.Net.Simple.SimpleRPC", [](engine::lua::ClassBuilder<R>& cls) {
  cls.Static("New", [](std::string name) { return std::make_unique<R>(std::move(name)); })
      .StaticProperty("RECV_BUFF_SIZE", [] { return R::RECV_BUFF_SIZE; })
      .StaticProperty("SEND_BUFF_SIZE", [] { return R::SEND_BUFF_SIZE; })
      .StaticProperty("HEAD_SIZE", [] { return R::HEAD_SIZE; })
      .StaticProperty("HEART_BEAT_INTERVAL", [] { return R::HEART_BEAT_INTERVAL; })
      .StaticProperty("CONNECTION_TIMEOUT", [] { return R::CONNECTION_TIMEOUT; })
      .Static("SetBufferSize", &R::SetBufferSize)
      .Static("SetTimeOut", &R::SetTimeOut)
      .Method("Init", &R::Init)
      .Property("Name", [](const R& r) { return r.Name(); })
      .Property("IP", [](const R& r) { return r.IP(); })
      .Property("Port", &R::Port)
      .Property("DelayTime", &R::DelayTime)
      .Property("IsConnected", &R::IsConnected)
      .Property("IsConnecting", &R::IsConnecting)
      .Property("IsHeartBeatOpen", &R::IsHeartBeatOpen)
      .Property("netUserInfo", &R::netUserInfo)
      .Property("OnConnectEvent", connectGet, connectSet)
      .Property("OnReconnectEvent", reconnectGet, reconnectSet)
      .Property("OnDisconnectEvent", disconnectGet, disconnectSet)
      .Property("OnRecievedMsg", msgGet, msgSet)
      .Method("SetPacketHeadInfo", &R::SetPacketHeadInfo)
      .Method("Connect", &R::Connect)
      .Method("Reconnect", &R::Reconnect)
      .Method("SetConnectAction", &R::SetConnectAction)
      .Method("TryConnectCall", &R::TryConnectCall)
      .Method("Disconnect", &R::Disconnect)
      .Method("Send", &R::Send)
      .Method("SendPacket", &R::SendPacket)
      .Method("Update", &R::Update)
      .Method("HeartBeatCallBack", &R::HeartBeatCallBack)
      .Method("HeartBeatReset", &R::HeartBeatReset);
});

// A request owns its packet: New moves it in, and Pack returns by value, so a script gets a copy
// and the stored packet stays as it was.
const engine::lua::Registration<Request> request("Quill.Net.Simple.Request", [](engine::lua::ClassBuilder<Request>& cls) {
  cls.Static("New", [](std::int32_t seqID, std::int16_t opcode, Packet pack) { return Request(seqID, opcode, std::move(pack)); })
      .Property("SeqID", &Request::SeqID)
      .Property("Opcode", &Request::Opcode)
      .Property("Pack", [](const Request& r) { return r.Pack(); });
});

}  // namespace
