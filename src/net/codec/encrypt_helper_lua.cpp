// Quill.Net.EncryptHelper as scripts see it. Lua strings cannot change in place, so
// EncodeMsgContent returns the coded copy.
#include "engine/lua/bind.h"
#include "net/codec/encrypt_helper.h"

namespace {

using E = Quill::Net::EncryptHelper;

const engine::lua::Registration<E> encryptHelper("Quill.Net.EncryptHelper", [](engine::lua::ClassBuilder<E>& cls) {
  // The DES engine is made when the scripts' environment starts, so a missing provider shows
  // in the log at once rather than at the first coded message.
  E::LoadCipher();
  cls.StaticProperty("key", [] { return E::key; })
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
});

}  // namespace
