/*
 * Fetches the package's key file through STREAMINGASSETS and turns it into two static answers,
 * whether a key was shipped and the parsed key, before the caller's continuation runs.
 */
#include "resources/fixer/package_key.h"

#include <fmt/format.h>

#include "core/package/streaming_assets.h"
#include "engine/log/log.h"
#include "resources/registry/src.h"

void PackageKey::Load(std::function<void()> then) {
  STREAMINGASSETS::Get(fmt::format("{0}/{1}", SRC::Source.folder, Quill::PUBLIC_KEY_FILE),
                       [then = std::move(then)](Bytes pem) {
                         // The bytes alone decide this, before parsing. A damaged key therefore
                         // leaves shipped() true and key() null, and the signature check refuses
                         // instead of being skipped.
                         _shipped = !pem.empty();
                         _key.reset();
                         if (_shipped) {
                           std::string error;
                           _key = Quill::ManifestKey::FromPem(
                               std::string_view(reinterpret_cast<const char*>(pem.data()), pem.size()), error);
                           if (!_key)
                             engine::Debug::LogError("SRCFixer: the package's " + Quill::PUBLIC_KEY_FILE +
                                                     " is not a key (" + error + "); no remote manifest will verify");
                         }
                         then();
                       });
}
