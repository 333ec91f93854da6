// SRCEntry, SRCMain and AssetType as scripts see them: copies, with the manifest's fields and text
// form; `date` reads as seconds since the epoch.
#include "engine/lua/bind.h"
#include "update/manifest/src_main.h"

namespace {

// Built during static initialization, like the other registrations here, so no function in this
// namespace has to be called to start the binding.
const engine::lua::Registration<SRCEntry> srcEntry("SRCEntry", [](engine::lua::ClassBuilder<SRCEntry>& cls) {
  cls.Constructor<>()
      .Property("RelativeName", &SRCEntry::RelativeName)
      .Property("Size", &SRCEntry::Size)
      .Property("MD5", &SRCEntry::MD5)
      .Property("crc", &SRCEntry::crc);
});

// Holds no data: it is the class type that carries the enum's values as static properties.
struct AssetTypeClass {};

const engine::lua::Registration<AssetTypeClass> assetType("AssetType", [](engine::lua::ClassBuilder<AssetTypeClass>& cls) {
  // Plain int32 numbers, the same form in which SRCMain's assetType property is read and set, so
  // scripts can compare or assign them directly.
  cls.StaticProperty("NoTarget", [] { return static_cast<std::int32_t>(AssetType::NoTarget); })
      .StaticProperty("Android", [] { return static_cast<std::int32_t>(AssetType::Android); });
});

// `date` has a getter only, and counting in double keeps fractions: 1500 ms after the epoch reads
// as 1.5.
const engine::lua::Registration<SRCMain> srcMain("SRCMain", [](engine::lua::ClassBuilder<SRCMain>& cls) {
  cls.Constructor<>()
      .Property("assetType", [](const SRCMain& m) { return static_cast<std::int32_t>(m.assetType); },
                [](SRCMain& m, std::int32_t type) { m.assetType = static_cast<AssetType>(type); })
      .Property("date", [](const SRCMain& m) { return std::chrono::duration<double>(m.date.time_since_epoch()).count(); })
      .Property("version", &SRCMain::version)
      .Property("description", &SRCMain::description)
      .Property("tag", &SRCMain::tag)
      .Property("entries", &SRCMain::entries)
      .Property("extras", &SRCMain::extras)
      .Method("ToText", &SRCMain::ToText);
});

}  // namespace
