#pragma once
#include <optional>
#include <string>

#include "update/signature/manifest_signer.h"

// Nothing, with `error`, when the file is missing or not a PEM Ed25519 private key.
std::optional<Quill::ManifestSigner> ReadSigningKey(const std::string& path, std::string& error);
