#pragma once
// Fresh keys for a test, as PEM text: made when asked, never stored.
#include <string>

namespace quill::test {

// A private key of OpenSSL's `algorithm` ("ED25519" signs manifests; "X25519" is a key of
// another kind).
std::string NewSigningKeyPem(const char* algorithm = "ED25519");
// The public half of a private key made above.
std::string PublicKeyPemOf(const std::string& privatePem);

}  // namespace quill::test
