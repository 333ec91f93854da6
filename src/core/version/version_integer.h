#pragma once
// A three-part version text as one integer, for scripts that compare app versions numerically.
// Scripts know it as Quill.Version; in C++ it has a name of its own, so that inside namespace
// Quill "Version" always means the four-part record.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Quill {

class VersionInteger {
 public:
  VersionInteger() = delete;

  // The first number times 10000; the other two pieces take no part. Gives 0 for no text, for a
  // text that is not exactly three pieces and for a first piece that does not parse, without a
  // log line; a product outside int32 also gives 0. Once the first piece has been read, logs
  // "str: {0} int: {1}" with the text and the result.
  static std::int32_t ToInt(std::optional<std::string_view> version);
};

}  // namespace Quill
