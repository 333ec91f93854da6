#pragma once
// The one rule for ordering versions, shared by the start-up check, the update check and the
// revision merge.
#include "core/version/compare_value.h"
#include "core/version/version.h"

namespace GameUtility {

// Describes `target` relative to `current`: greater when the target is newer, less when it is
// older, equal when all four numbers agree. Numbers are compared from the most significant.
CompareValue Compare(const Version& current, const Version& target);
ResultOfCompare VersionCompare(const Version& current, const Version& target);

}  // namespace GameUtility
