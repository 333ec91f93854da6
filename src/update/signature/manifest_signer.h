#pragma once
// Signing a manifest for `quill pack --sign KEY`: KEY is a PEM Ed25519 private key, as
// `openssl genpkey -algorithm ed25519` writes it. The package gets the matching public key
// (manifest_key.h), the content tree the signature beside "src.json".
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace Quill {

class ManifestSigner {
 public:
  // Nothing, with the reason in `error`, for a text that is not a PEM Ed25519 private key.
  static std::optional<ManifestSigner> FromPem(std::string_view pem, std::string& error);

  // The detached signature of exactly `text`: 64 bytes.
  std::string Sign(std::string_view text) const;
  // The public half, PEM, as the package ships it.
  std::string PublicPem() const;

 private:
  std::shared_ptr<evp_pkey_st> key_;
};

}  // namespace Quill
