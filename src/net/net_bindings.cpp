#include "net/net_bindings.h"

#include <utility>

#include "net/codec/encrypt_helper.h"
#include "script/lua_dock.h"

void BindNetClasses(engine::ScriptHost& host) {
  // The DES engine is made once at start, so a missing provider shows at once in the log.
  Quill::Net::EncryptHelper::LoadCipher();
  BindPacket(host);
  BindBigEndianHelper(host);
  BindEncryptHelper(host);
  BindSocketConn(host);
  BindSimpleRPC(host);
  BindNetwork(host);
  BindProtoHelper(host);
}

void InstallNetBindings() {
  static bool once = false;
  if (!std::exchange(once, true)) LuaDock::AddBindings(BindNetClasses);
}
