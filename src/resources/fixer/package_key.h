#pragma once
// The package's manifest key "src.pub", read at every update check. A package that ships one
// takes from the content server only a manifest whose signature "src.json.sig" verifies, and
// only files whose MD5 text matches besides their CRC-32; a package without one behaves as if
// there were no signatures at all. Main thread.
#include <functional>
#include <optional>

#include "update/signature/manifest_key.h"

class PackageKey {
 public:
  PackageKey() = delete;

  // Reads the package's "src.pub" and calls `then` once it is known. A key file that cannot
  // be read as a key is logged and still counts as shipped: nothing the server sends verifies.
  static void Load(std::function<void()> then);

  static bool shipped() { return _shipped; }
  // The key, when shipped and readable.
  static const Quill::ManifestKey* key() { return _key ? &*_key : nullptr; }

 private:
  static inline bool _shipped = false;
  static inline std::optional<Quill::ManifestKey> _key;
};
