/*
 * Orders two versions by the first number in which they differ.
 */
#include "core/version/version_compare.h"

namespace GameUtility {

CompareValue Compare(const Version& current, const Version& target) {
  const auto& a = current.Series();
  const auto& b = target.Series();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return b[i] > a[i] ? CompareValue::greater : CompareValue::less;
  }
  return CompareValue::equal;
}

ResultOfCompare VersionCompare(const Version& current, const Version& target) {
  // The cast relies on both enumerations having equal values.
  return static_cast<ResultOfCompare>(Compare(current, target));
}

}  // namespace GameUtility
