// quill pack --sign KEY: the signer of a pack, from a PEM Ed25519 private key file (as
// `openssl genpkey -algorithm ed25519 -out KEY` makes one).
#include <fstream>
#include <iterator>

#include "pack_sign.h"

std::optional<Quill::ManifestSigner> ReadSigningKey(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the signing key '" + path + "'";
    return std::nullopt;
  }
  const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string reason;
  std::optional<Quill::ManifestSigner> signer = Quill::ManifestSigner::FromPem(pem, reason);
  if (!signer) error = "the signing key '" + path + "' is unusable: " + reason;
  return signer;
}
