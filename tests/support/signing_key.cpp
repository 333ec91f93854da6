/*
 * Makes and converts keys with OpenSSL, in memory only. NewSigningKeyPem generates a key and
 * writes it as PEM; PublicKeyPemOf reads such text back and writes its public half. Both write to
 * a memory BIO, copy the text out with TextOf, and throw when a step fails.
 */
#include "support/signing_key.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>

namespace quill::test {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

// The BIO owns the memory behind `data`, so the text is copied before the BIO is freed.
std::string TextOf(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

}  // namespace

std::string NewSigningKeyPem(const char* algorithm) {
  Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, algorithm), &EVP_PKEY_free);
  Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
  if (!key || !bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
    throw std::runtime_error(std::string("cannot make a test key of ") + algorithm);
  return TextOf(bio.get());
}

std::string PublicKeyPemOf(const std::string& privatePem) {
  Bio in(BIO_new_mem_buf(privatePem.data(), static_cast<int>(privatePem.size())), &BIO_free);
  // A null `in` gives a null key, so the check below covers both.
  Key key(in ? PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
  Bio out(BIO_new(BIO_s_mem()), &BIO_free);
  if (!key || !out || PEM_write_bio_PUBKEY(out.get(), key.get()) != 1)
    throw std::runtime_error("cannot write the public half of a test key");
  return TextOf(out.get());
}

}  // namespace quill::test
