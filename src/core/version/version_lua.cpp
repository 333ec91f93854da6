// Version and GameUtility's comparisons as scripts see them.
#include "core/core_bindings.h"
#include "core/version/version_compare.h"
#include "engine/lua/bind.h"

namespace {
struct GameUtilityClass {};
}  // namespace

void BindVersions(engine::ScriptHost& host) {
  engine::lua::ClassBuilder<Version>(host, "Version")
      .Static("New", [](std::string text) { return Version(text); })
      .Method("ToString", &Version::ToString);
  engine::lua::ClassBuilder<GameUtilityClass>(host, "GameUtility")
      .Static("Compare", [](const Version& current, const Version& target) {
        return static_cast<int>(GameUtility::Compare(current, target));
      })
      .Static("VersionCompare", [](const Version& current, const Version& target) {
        return static_cast<int>(GameUtility::VersionCompare(current, target));
      });
}
