// Quill.Net.EncryptHelper as scripts see it. Lua strings cannot change in place, so
// EncodeMsgContent returns the coded copy.
#include "engine/lua/bind.h"
#include "net/codec/encrypt_helper.h"
#include "net/net_bindings.h"

void BindEncryptHelper(engine::ScriptHost& host) {
  using E = Quill::Net::EncryptHelper;
  engine::lua::ClassBuilder<E>(host, "Quill.Net.EncryptHelper")
      .StaticProperty("key", [] { return E::key; })
      .StaticProperty("strKeyPrefix", [] { return E::strKeyPrefix(); })
      .StaticProperty("encode_key_bytes", [] { return Bytes(E::encode_key_bytes.begin(), E::encode_key_bytes.end()); })
      .StaticProperty("encode_key_bytes_length", [] { return E::encode_key_bytes_length; })
      .StaticProperty("rgbIV", [] { return E::rgbIV(); })
      .Static("SetKey", &E::SetKey)
      .Static("NeedEncodeMsg", &E::NeedEncodeMsg)
      .Static("EncodeMsgContent", [](Bytes msg) {
        E::EncodeMsgContent(msg);
        return msg;
      })
      .Static("EncryptDES", &E::EncryptDES)
      .Static("DecryptDES", [](const Bytes& buffer, const Bytes& key) { return E::DecryptDES(buffer, key); })
      .Static("DecryptDES", [](const Bytes& buffer, int start, int length, const Bytes& key) {
        return E::DecryptDES(buffer, start, length, key);
      });
}
