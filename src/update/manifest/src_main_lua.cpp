// SRCEntry and SRCMain as scripts see them: copies, with the manifest's fields and text form.
#include "engine/lua/bind.h"
#include "update/manifest/src_main.h"
#include "update/update_bindings.h"

void BindSRCMain(engine::ScriptHost& host) {
  engine::lua::ClassBuilder<SRCEntry>(host, "SRCEntry")
      .Constructor<>()
      .Property("RelativeName", &SRCEntry::RelativeName)
      .Property("Size", &SRCEntry::Size)
      .Property("MD5", &SRCEntry::MD5)
      .Property("crc", &SRCEntry::crc);
  engine::lua::ClassBuilder<SRCMain>(host, "SRCMain")
      .Constructor<>()
      .Property("assetType", [](const SRCMain& m) { return static_cast<std::int32_t>(m.assetType); },
                [](SRCMain& m, std::int32_t type) { m.assetType = static_cast<AssetType>(type); })
      .Property("version", &SRCMain::version)
      .Property("description", &SRCMain::description)
      .Property("tag", &SRCMain::tag)
      .Property("entries", &SRCMain::entries)
      .Property("extras", &SRCMain::extras)
      .Method("ToText", &SRCMain::ToText);
}
