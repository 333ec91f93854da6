/*
 * Turns PEM text into a shared Ed25519 key of the requested half, and OpenSSL's error queue into
 * one line of text for messages.
 */
#include "update/signature/openssl_pem.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace Quill::detail {

std::string OpenSslError(const char* fallback) {
  // Takes the oldest queued error and then empties the queue, so that a later failure is not
  // explained by a leftover reason.
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return fallback;
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

std::shared_ptr<evp_pkey_st> ReadEd25519Pem(std::string_view pem, KeyHalf half, std::string& error) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  if (!bio || pem.size() > 1 << 16) {
    error = "the key text is too large";
    return nullptr;
  }
  EVP_PKEY* key = half == KeyHalf::Public ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr)
                                          : PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr);
  if (!key) {
    error = std::string(half == KeyHalf::Public ? "not a PEM public key: " : "not a PEM private key: ") +
            OpenSslError("unreadable");
    return nullptr;
  }
  // Ownership is taken before the type check, so a key of another kind, such as RSA, is freed on
  // the refusing return.
  std::shared_ptr<evp_pkey_st> owned(key, &EVP_PKEY_free);
  if (EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) {
    error = "the key is not an Ed25519 key";
    return nullptr;
  }
  return owned;
}

}  // namespace Quill::detail
