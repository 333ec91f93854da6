/*
 * Signs whole texts with an Ed25519 private key read from PEM text, and writes out the matching
 * public key that checks those signatures.
 */
#include "update/signature/manifest_signer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <stdexcept>

#include "update/signature/openssl_pem.h"

namespace Quill {

std::optional<ManifestSigner> ManifestSigner::FromPem(std::string_view pem, std::string& error) {
  ManifestSigner signer;
  signer.key_ = detail::ReadEd25519Pem(pem, detail::KeyHalf::Private, error);
  if (!signer.key_) return std::nullopt;
  return signer;
}

std::string ManifestSigner::Sign(std::string_view text) const {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  std::string signature(64, '\0');
  // Read and written by EVP_DigestSign: it takes the room available, 64 bytes, and gives back the
  // bytes used.
  std::size_t length = signature.size();
  // The context is tested first, so a failed allocation is not passed on to OpenSSL; a failure in
  // either later step throws as well.
  if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
      EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                     reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1)
    throw std::runtime_error("cannot sign: " + detail::OpenSslError("unknown failure"));
  signature.resize(length);
  return signature;
}

std::string ManifestSigner::PublicPem() const {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
  if (!bio || PEM_write_bio_PUBKEY(bio.get(), key_.get()) != 1)
    throw std::runtime_error("cannot write the public key: " + detail::OpenSslError("unknown failure"));
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  // The bytes still belong to the BIO, so they are copied by length before it is freed on return.
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace Quill
