#pragma once
// The public key a package ships as "src.pub" (PEM, Ed25519): the remote manifest "src.json"
// is used only when "src.json.sig", its detached signature, verifies against it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct evp_pkey_st;

namespace Quill {

inline const std::string PUBLIC_KEY_FILE = "src.pub";
inline const std::string SIGNATURE_SUFFIX = ".sig";

class ManifestKey {
 public:
  // Nothing, with the reason in `error`, for a text that is not a PEM Ed25519 public key.
  static std::optional<ManifestKey> FromPem(std::string_view pem, std::string& error);

  // True when `signature` (64 bytes) is this key's signature of exactly `text`.
  bool Verifies(std::string_view text, std::string_view signature) const;

 private:
  std::shared_ptr<evp_pkey_st> key_;
};

}  // namespace Quill
