/*
 * Loads a plan and reduces every std::exception from reading or parsing to an empty result, so
 * callers handle just "a plan" or "none".
 */
#include "resources/fixer/stored_plan.h"

#include <fmt/format.h>

#include "core/io/fern_io_sync.h"
#include "engine/log/log.h"

namespace Quill {

std::optional<SRCRevision> LoadStoredPlan(const std::string& file, const std::string& owner) {
  try {
    return SRCRevision::FromText(FernIOSync::Read(file));
  } catch (const std::exception& e) {
    engine::Debug::LogError(fmt::format("{}: {} is unreadable and is planned again: {}", owner, file, e.what()));
    // Left in place, the same text would fail again at the next load.
    FernIOSync::Delete(file);
    return std::nullopt;
  }
}

}  // namespace Quill
