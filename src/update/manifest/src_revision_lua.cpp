// SRCRevision and its items as scripts see them: copies, with the plan's fields.
#include "engine/lua/bind.h"
#include "update/manifest/src_revision.h"
#include "update/update_bindings.h"

void BindSRCRevision(engine::ScriptHost& host) {
  using Item = SRCRevision::Item;
  // The plan first: the item class is published inside its table.
  engine::lua::ClassBuilder<SRCRevision>(host, "SRCRevision")
      .Constructor<>()
      .Property("version", &SRCRevision::version)
      .Property("overCount", [](const SRCRevision& r) { return r.overCount; })
      .Property("entries", [](const SRCRevision& r) { return r.entries; })
      .Method("AllDownloadOver", &SRCRevision::AllDownloadOver)
      .Method("ToText", &SRCRevision::ToText);
  engine::lua::ClassBuilder<Item>(host, "SRCRevision.Item")
      .Constructor<>()
      .Property("Name", &Item::Name)
      .Property("Size", &Item::Size)
      .Property("MD5", &Item::MD5)
      .Property("Crc", &Item::Crc)
      .Property("Over", &Item::Over);
}
