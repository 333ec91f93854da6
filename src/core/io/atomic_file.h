#pragma once
// Replacing a file so that a crash or a failed write leaves either the old content or the new,
// never a mixture: the data goes to a temporary file in the target's folder, is flushed to disk,
// and is then renamed over the target.
#include <cstddef>
#include <optional>
#include <string>

namespace Quill {

// The failure's message, or nothing on success. The temporary file never outlives the call.
std::optional<std::string> ReplaceFileAtomically(const std::string& fileName, const void* data,
                                                 std::size_t size);
// The same after creating the target's missing parent folders. Logs nothing, so it may run on
// a worker thread.
std::optional<std::string> WriteFileAtomically(const std::string& fileName, const void* data,
                                               std::size_t size);

}  // namespace Quill
