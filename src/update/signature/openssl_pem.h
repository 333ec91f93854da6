#pragma once
// Reading Ed25519 keys from PEM text with OpenSSL, shared by the key and the signer.
#include <memory>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace Quill::detail {

enum class KeyHalf { Public, Private };

// Null, with the reason in `error`, unless `pem` holds an Ed25519 key of that half.
std::shared_ptr<evp_pkey_st> ReadEd25519Pem(std::string_view pem, KeyHalf half, std::string& error);
// OpenSSL's own reason for the last failure, or `fallback`.
std::string OpenSslError(const char* fallback);

}  // namespace Quill::detail
