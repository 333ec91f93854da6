// Network as scripts see it: reached through Network.Ins, bodies are strings of bytes.
#include "engine/lua/bind.h"
#include "engine/object/component_types.h"
#include "net/network/network.h"

namespace {

// No New is bound: scripts reach the one object through Ins or Instance, read as properties, or by
// calling GetInstance. Rpc is left out as well, so a script gets no handle to the client itself
// from here.
const engine::lua::Registration<Network, engine::Behaviour> network("Network", [](engine::lua::ClassBuilder<Network>& cls) {
  cls.StaticProperty("Ins", [] { return Network::Ins(); })
      .StaticProperty("Instance", [] { return Network::Instance(); })
      .Static("GetInstance", [] { return Network::GetInstance(); })
      .Method("Connect", &Network::Connect)
      .Method("RegistOnRecievedMsg", &Network::RegistOnRecievedMsg)
      .Method("SendMsg", &Network::SendMsg)
      .Method("ShutDown", &Network::ShutDown)
      .Method("SetBufferSize", &Network::SetBufferSize)
      .Method("SetTimeOut", &Network::SetTimeOut)
      .Method("SendPost", &Network::SendPost);
});

}  // namespace
