/*
 * Checks signing and verification of manifest texts with freshly made Ed25519 keys, so no key is
 * stored with the tests. A signer is read from a private PEM, its public PEM gives the matching
 * key, and that key must accept the signer's own signature and refuse near misses. Texts that hold
 * no usable key must give an empty result together with a reason.
 */
#include <gtest/gtest.h>

#include "support/signing_key.h"
#include "update/signature/manifest_key.h"
#include "update/signature/manifest_signer.h"

namespace {

Quill::ManifestSigner NewSigner() {
  std::string error;
  std::optional<Quill::ManifestSigner> signer = Quill::ManifestSigner::FromPem(quill::test::NewSigningKeyPem(), error);
  // Throwing ends the calling test with the reader's reason, where dereferencing an empty optional
  // would be undefined behaviour.
  if (!signer) throw std::runtime_error(error);
  return *signer;
}

Quill::ManifestKey KeyOf(const Quill::ManifestSigner& signer) {
  std::string error;
  std::optional<Quill::ManifestKey> key = Quill::ManifestKey::FromPem(signer.PublicPem(), error);
  if (!key) throw std::runtime_error(error);
  return *key;
}

TEST(ManifestSignature, AKeyVerifiesExactlyWhatItsSignerSigned) {
  const Quill::ManifestSigner signer = NewSigner();
  const Quill::ManifestKey key = KeyOf(signer);
  const std::string text = R"({"version":{"m_Series":[1,0,0,2]},"entries":[]})";
  const std::string signature = signer.Sign(text);
  EXPECT_EQ(signature.size(), 64u);
  EXPECT_TRUE(key.Verifies(text, signature));
  std::string flipped = signature;
  // Flips one bit and keeps the length at 64 bytes, so a size check alone cannot refuse this
  // signature.
  flipped[10] ^= 1;
  const struct {
    const char* name;
    std::string text, signature;
  } refused[] = {
      {"a changed text", text + " ", signature},
      {"a changed signature", text, flipped},
      {"a short signature", text, signature.substr(0, 63)},
      {"no signature", text, ""},
      {"another key's signature", text, NewSigner().Sign(text)},
  };
  for (const auto& c : refused) EXPECT_FALSE(key.Verifies(c.text, c.signature)) << c.name;
}

TEST(ManifestSignature, TextsThatAreNoEd25519KeyAreRefusedWithAReason) {
  const Quill::ManifestSigner signer = NewSigner();
  const std::string privatePem = quill::test::NewSigningKeyPem();
  // An X25519 key is well-formed PEM of another algorithm, so it parses as a public key and is
  // refused only for its kind.
  const std::string otherKind = quill::test::PublicKeyPemOf(quill::test::NewSigningKeyPem("X25519"));
  const struct {
    const char* name;
    std::string pem;
    bool asPublic;
    const char* reason;
  } cases[] = {
      {"empty", "", true, "not a PEM public key"},
      {"garbage", "-----BEGIN PUBLIC KEY-----\nzz\n-----END PUBLIC KEY-----\n", true, "not a PEM public key"},
      {"a private key where a public one belongs", privatePem, true, "not a PEM public key"},
      {"a public key where a private one belongs", signer.PublicPem(), false, "not a PEM private key"},
      {"another kind of key", otherKind, true, "not an Ed25519 key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const bool read = c.asPublic ? Quill::ManifestKey::FromPem(c.pem, error).has_value()
                                 : Quill::ManifestSigner::FromPem(c.pem, error).has_value();
    EXPECT_FALSE(read);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
