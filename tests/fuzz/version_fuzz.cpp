// The content server's "version.txt": any text gives a version, and a version's own text
// reads back as the same version.
#include <cstdint>
#include <string_view>

#include "core/version/version.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QuietLog();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Version version(text);
  const std::string printed = version.ToString();
  FUZZ_CHECK(Version::ReadsWhole(printed), "a printed version is four whole numbers");
  FUZZ_CHECK(Version(printed) == version, "a printed version reads back the same");
  if (Version::ReadsWhole(text)) FUZZ_CHECK(Version(text).ToString() == printed, "whole text reads once");
  return 0;
}
