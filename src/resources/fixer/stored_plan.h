#pragma once
// A revision plan stored in the local resource folder ("revision.json", "extrevision.json").
#include <optional>
#include <string>

#include "update/manifest/src_revision.h"

namespace Quill {

// The stored plan, or nothing for a missing or empty file; a file that does not parse is logged
// by `owner`, deleted, and read as nothing, so the plan is made again.
std::optional<SRCRevision> LoadStoredPlan(const std::string& file, const std::string& owner);

}  // namespace Quill
