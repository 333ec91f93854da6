// GameUtility as scripts see it: the version comparisons and the hot update's operations on
// manifests and plans. Bound here, beside the update check, because the two-argument difference
// uses the check's own knowledge of whether the extra package is complete.
#include "engine/lua/bind.h"
#include "resources/fixer/src_fixer.h"
#include "update/manifest/game_utility.h"

namespace {

struct GameUtilityClass {};

const engine::lua::Registration<GameUtilityClass> gameUtility("GameUtility", [](engine::lua::ClassBuilder<GameUtilityClass>& cls) {
  cls.Static("Compare", [](const Version& current, const Version& target) {
        return static_cast<int>(GameUtility::Compare(current, target));
      })
      .Static("VersionCompare", [](const Version& current, const Version& target) {
        return static_cast<int>(GameUtility::VersionCompare(current, target));
      })
      .Static("CopySRCMain", &GameUtility::CopySRCMain)
      .Static("MakeDifference", [](const SRCMain& current, const SRCMain& target) {
        return GameUtility::MakeDifference(current, target, SRCFixer::extraPackageDownloadedOver);
      })
      .Static("MakeDifference", &GameUtility::MakeDifference)
      .Static("MakeRevision", &GameUtility::MakeRevision)
      .Static("CombineRevision", &GameUtility::CombineRevision)
      .Static("MakeSize", &GameUtility::MakeSize)
      .Static("MakeAllSize", &GameUtility::MakeAllSize);
});

}  // namespace
