// The DES routines of EncryptHelper. OpenSSL 3 keeps single DES in its legacy provider, so the
// cipher is fetched from a private library context holding the legacy and default providers,
// loaded once for the process.
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cctype>
#include <memory>
#include <string>

#include "core/settings/builder_helper.h"
#include "engine/log/log.h"
#include "net/codec/encrypt_helper.h"

namespace Quill::Net {
namespace {

// Reports the oldest queued error and clears the rest, so a later failure does not pick up a stale
// reason.
std::string OpenSslReason() {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (!code) return "no reason given";
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

// The process's one DES engine.
struct DesEngine {
  OSSL_LIB_CTX* context = nullptr;
  // Stays null when any step of the constructor fails, which is what LoadCipher tests.
  EVP_CIPHER* cipher = nullptr;

  DesEngine() {
    context = OSSL_LIB_CTX_new();
    if (!context || !OSSL_PROVIDER_load(context, "legacy")) {
      engine::Debug::LogError("EncryptHelper: DES-CBC is unavailable, OpenSSL's legacy provider did not load (" +
                              OpenSslReason() + ")");
      return;
    }
    // Loading a provider explicitly turns off the context's automatic fallback to the default one,
    // so that is loaded by name too.
    if (!OSSL_PROVIDER_load(context, "default")) {
      engine::Debug::LogError("EncryptHelper: OpenSSL's default provider did not load (" + OpenSslReason() + ")");
      return;
    }
    cipher = EVP_CIPHER_fetch(context, "DES-CBC", nullptr);
    if (!cipher) engine::Debug::LogError("EncryptHelper: DES-CBC is unavailable (" + OpenSslReason() + ")");
  }
  ~DesEngine() {
    // Both calls accept null, so a half-built engine can be destroyed; the cipher goes before the
    // context it was fetched from.
    EVP_CIPHER_free(cipher);
    OSSL_LIB_CTX_free(context);
  }
};

DesEngine& Des() {
  // Built on the first call, once even with concurrent callers; a failed load is kept and not
  // tried again.
  static DesEngine engine;
  return engine;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The cast to unsigned char is needed because tolower is undefined for negative char values
  // other than EOF.
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::optional<Bytes> Run(bool encrypt, const std::uint8_t* data, std::size_t size, const Bytes& rgbKey) {
  const char* what = encrypt ? "EncryptHelper.EncryptDES: " : "EncryptHelper.DecryptDES: ";
  if (!EncryptHelper::LoadCipher()) return std::nullopt;
  // The cipher set-up below gets bare pointers without lengths and reads 8 bytes from each, so the
  // key and IV sizes must be settled before it.
  if (rgbKey.size() != 8) {
    engine::Debug::LogError(what + std::string("the key has ") + std::to_string(rgbKey.size()) + " bytes, not 8");
    return std::nullopt;
  }
  std::optional<Bytes> iv = EncryptHelper::rgbIV();
  if (!iv) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  // Padding adds 1 to 8 bytes, so one extra block is enough: 5 bytes become 8, and 8 become 16.
  Bytes out(size + 8);
  int written = 0, last = 0;
  // Each step runs only if the one before succeeded. The final step writes after the `written`
  // bytes: the padded last block when encrypting, or the last block without its padding when
  // decrypting, where malformed padding makes it fail.
  bool ok = ctx && EVP_CipherInit_ex2(ctx.get(), Des().cipher, rgbKey.data(), iv->data(), encrypt ? 1 : 0, nullptr) &&
            EVP_CipherUpdate(ctx.get(), out.data(), &written, data, static_cast<int>(size)) &&
            EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last);
  if (!ok) {
    engine::Debug::LogError(what + OpenSslReason());
    return std::nullopt;
  }
  // Cuts the spare room, so the result holds just the bytes produced.
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

}  // namespace

bool EncryptHelper::LoadCipher() { return Des().cipher != nullptr; }

std::optional<Bytes> EncryptHelper::rgbIV() {
  const BuilderHelper* settings = BuilderHelper::Instance();
  const std::string text = settings ? settings->rgbIV : std::string();
  Bytes iv;
  // The length test sits in the loop condition, so text of another length adds no bytes and the
  // size check below catches it along with a bad digit. The pair "1f" gives 1 * 16 + 15 = 31.
  for (std::size_t i = 0; text.size() == 16 && i < 16; i += 2) {
    int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) break;
    iv.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  if (iv.size() != 8) {
    engine::Debug::LogError("EncryptHelper: the build setting rgbIV is not 16 hexadecimal digits");
    return std::nullopt;
  }
  return iv;
}

std::optional<Bytes> EncryptHelper::EncryptDES(const Bytes& encryptBuffer, const Bytes& rgbKey) {
  return Run(true, encryptBuffer.data(), encryptBuffer.size(), rgbKey);
}

std::optional<Bytes> EncryptHelper::DecryptDES(const Bytes& decryptBuffer, const Bytes& rgbKey) {
  return Run(false, decryptBuffer.data(), decryptBuffer.size(), rgbKey);
}

std::optional<Bytes> EncryptHelper::DecryptDES(const Bytes& decryptBuffer, int start, int length, const Bytes& rgbKey) {
  // The start is compared with the size before the subtraction, which is unsigned and would wrap.
  // With 10 bytes and start 4, length 6 passes and length 7 is refused.
  if (start < 0 || length < 0 || static_cast<std::size_t>(start) > decryptBuffer.size() ||
      decryptBuffer.size() - static_cast<std::size_t>(start) < static_cast<std::size_t>(length)) {
    engine::Debug::LogError("EncryptHelper.DecryptDES: the range " + std::to_string(start) + "+" + std::to_string(length) +
                            " runs past " + std::to_string(decryptBuffer.size()) + " bytes");
    return std::nullopt;
  }
  return Run(false, decryptBuffer.data() + start, static_cast<std::size_t>(length), rgbKey);
}

}  // namespace Quill::Net
