// Version, GameUtility's comparisons and Quill.Version's integer form as scripts see them.
#include "core/version/version_compare.h"
#include "core/version/version_integer.h"
#include "engine/lua/bind.h"

namespace {
struct GameUtilityClass {};

const engine::lua::Registration<Version> version("Version", [](engine::lua::ClassBuilder<Version>& cls) {
  cls.Static("New", [](std::string text) { return Version(text); })
      .Method("ToString", &Version::ToString);
});

const engine::lua::Registration<GameUtilityClass> gameUtility("GameUtility", [](engine::lua::ClassBuilder<GameUtilityClass>& cls) {
  cls.Static("Compare", [](const Version& current, const Version& target) {
        return static_cast<int>(GameUtility::Compare(current, target));
      })
      .Static("VersionCompare", [](const Version& current, const Version& target) {
        return static_cast<int>(GameUtility::VersionCompare(current, target));
      });
});

const engine::lua::Registration<Quill::VersionInteger> versionInteger("Quill.Version", [](engine::lua::ClassBuilder<Quill::VersionInteger>& cls) {
  cls.Static("ToInt", [](std::optional<std::string> version) {
    return Quill::VersionInteger::ToInt(version ? std::optional<std::string_view>(*version) : std::nullopt);
  });
});

}  // namespace
