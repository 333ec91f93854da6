/*
 * Keeps one RPC client behind a scene object: the first Connect makes it, Update drives it, and
 * Terminate closes and frees it. Received messages reach the script callback through a forwarding
 * lambda. Posts run apart from the client, each in its own coroutine.
 */
#include "net/network/network.h"

#include <utility>

#include "engine/log/log.h"
#include "engine/loop/routine.h"
#include "engine/web/web_request.h"

using Quill::Net::Simple::SimpleRPC;

void Network::Connect(const std::string& ip, std::int32_t port, std::function<void()> onConnect,
                      std::function<void()> onDisconnect) {
  if (!rpc) {
    rpc = std::make_unique<SimpleRPC>("network");
    rpc->Init("");
    // The member is looked up at each message, so a callback registered or replaced after Connect
    // still takes effect.
    rpc->OnRecievedMsg = [this](std::int32_t cmd, std::optional<Bytes> body) {
      if (OnRecievedMsg) OnRecievedMsg(cmd, std::move(body));
    };
  }
  rpc->TryConnectCall(ip, port, std::move(onConnect), std::move(onDisconnect));
}

void Network::SendMsg(std::int32_t cmd, std::optional<Bytes> buffer) {
  if (!rpc) {
    engine::Debug::LogWarning("Network: no connection yet; the message of command " + std::to_string(cmd) + " is dropped");
    return;
  }
  rpc->Send(cmd, std::move(buffer));
}

void Network::ShutDown(bool ignoreEvent) {
  if (rpc) rpc->Disconnect(ignoreEvent);
}

namespace {

engine::Routine Post(std::shared_ptr<engine::WebRequest> request) {
  request->SendWebRequest();
  // The coroutine and this condition both hold the shared pointer, which keeps the request alive
  // until it is done.
  auto done = engine::WaitUntil([request] { return request->isDone(); });
  co_await done;
}

}  // namespace

void Network::SendPost(const std::string& postUrl, const std::string& postData,
                       const std::map<std::string, std::string>& header) {
  if (postUrl.empty() || postData.empty()) return;
  auto request = engine::WebRequest::Post(postUrl, std::string_view(postData), "");
  for (const auto& [name, value] : header) request->SetRequestHeader(name, value);
  StartCoroutine(Post(std::move(request)));
}

void Network::Update() {
  if (rpc) rpc->Update();
}

void Network::Terminate() {
  // The callbacks may hold script functions; they go before the environment does.
  OnRecievedMsg = nullptr;
  // Passing true keeps the disconnect callback, which may be a script function, from running
  // during teardown.
  if (rpc) rpc->Disconnect(true);
  rpc.reset();
}
