// ProtoHelper as scripts see it: GetMsgCtxAndID returns the body after the id, then the id.
#include "engine/lua/bind.h"
#include "net/network/proto_helper.h"

namespace {

using engine::lua::Out;

const engine::lua::Registration<ProtoHelper> protoHelper("ProtoHelper", [](engine::lua::ClassBuilder<ProtoHelper>& cls) {
  cls.Static("AppendMsgByID", &ProtoHelper::AppendMsgByID)
      .Static("GetMsgCtxAndID", [](const Bytes& msg, Out<std::optional<Bytes>>& result, Out<std::uint32_t>& msgID) {
        ProtoHelper::GetMsgCtxAndID(msg, result.value, msgID.value);
      });
});

}  // namespace
