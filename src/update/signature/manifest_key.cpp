/*
 * Holds an Ed25519 public key read from PEM text and checks a detached signature over a whole text
 * against it.
 */
#include "update/signature/manifest_key.h"

#include <openssl/evp.h>

#include "update/signature/openssl_pem.h"

namespace Quill {

std::optional<ManifestKey> ManifestKey::FromPem(std::string_view pem, std::string& error) {
  ManifestKey key;
  key.key_ = detail::ReadEd25519Pem(pem, detail::KeyHalf::Public, error);
  if (!key.key_) return std::nullopt;
  return key;
}

bool ManifestKey::Verifies(std::string_view text, std::string_view signature) const {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // Ed25519 does its own hashing, so the digest type stays null and the text goes through the
  // one-shot EVP_DigestVerify rather than in pieces.
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1) return false;
  // Just 1 means a match; 0 and negative results are both refusals, hence the exact comparison.
  const bool good = EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                     signature.size(), reinterpret_cast<const unsigned char*>(text.data()),
                                     text.size()) == 1;
  // A refused signature leaves its reason queued; it is answered by the result alone.
  detail::OpenSslError("");
  return good;
}

}  // namespace Quill
