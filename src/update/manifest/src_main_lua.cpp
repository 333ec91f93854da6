// SRCEntry and SRCMain as scripts see them: copies, with the manifest's fields and text form.
#include "engine/lua/bind.h"
#include "update/manifest/src_main.h"

namespace {

const engine::lua::Registration<SRCEntry> srcEntry("SRCEntry", [](engine::lua::ClassBuilder<SRCEntry>& cls) {
  cls.Constructor<>()
      .Property("RelativeName", &SRCEntry::RelativeName)
      .Property("Size", &SRCEntry::Size)
      .Property("MD5", &SRCEntry::MD5)
      .Property("crc", &SRCEntry::crc);
});

const engine::lua::Registration<SRCMain> srcMain("SRCMain", [](engine::lua::ClassBuilder<SRCMain>& cls) {
  cls.Constructor<>()
      .Property("assetType", [](const SRCMain& m) { return static_cast<std::int32_t>(m.assetType); },
                [](SRCMain& m, std::int32_t type) { m.assetType = static_cast<AssetType>(type); })
      .Property("version", &SRCMain::version)
      .Property("description", &SRCMain::description)
      .Property("tag", &SRCMain::tag)
      .Property("entries", &SRCMain::entries)
      .Property("extras", &SRCMain::extras)
      .Method("ToText", &SRCMain::ToText);
});

}  // namespace
