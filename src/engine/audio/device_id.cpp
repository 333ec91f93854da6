/*
 * Derives the device identifier by hashing a labelled machine id with SHA-256 and writing the
 * first half of the digest as hex.
 */
#include "engine/audio/device_id.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <fstream>

#include <fmt/format.h>

namespace engine {
namespace {

// Tries the files in order and takes the first line that is not empty, then falls back to the host
// name.
std::string MachineId() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string id;
    if (in && std::getline(in, id) && !id.empty()) return id;
  }
  // Zero-filled and passed one byte short, so the name is terminated even if it was cut.
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) return host;
  return "unknown";
}

std::string Derive() {
  // Hashed with our own label, so the identifier tells nothing about other programs' ids.
  const std::string input = "quill-device-id:" + MachineId();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!EVP_Digest(input.data(), input.size(), digest, &size, EVP_sha256(), nullptr)) return std::string(32, '0');
  std::string hex;
  for (unsigned int i = 0; i < 16 && i < size; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

}  // namespace

const std::string& SystemInfo::deviceUniqueIdentifier() {
  // Computed on the first call and kept until the program ends.
  static const std::string id = Derive();
  return id;
}

}  // namespace engine
