// SRCRevision and its items as scripts see them: copies, with the plan's fields.
#include "engine/lua/bind.h"
#include "update/manifest/src_revision.h"

namespace {

using Item = SRCRevision::Item;

// Hosts bind by name, so the plan comes first and its item class is published inside its table.
const engine::lua::Registration<SRCRevision> revision("SRCRevision", [](engine::lua::ClassBuilder<SRCRevision>& cls) {
  cls.Constructor<>()
      .Property("version", &SRCRevision::version)
      .Property("overCount", [](const SRCRevision& r) { return r.overCount; })
      .Property("entries", [](const SRCRevision& r) { return r.entries; })
      .Method("AllDownloadOver", &SRCRevision::AllDownloadOver)
      .Method("ToText", &SRCRevision::ToText);
});

const engine::lua::Registration<Item> item("SRCRevision.Item", [](engine::lua::ClassBuilder<Item>& cls) {
  cls.Constructor<>()
      .Property("Name", &Item::Name)
      .Property("Size", &Item::Size)
      .Property("MD5", &Item::MD5)
      .Property("Crc", &Item::Crc)
      .Property("Over", &Item::Over);
});

}  // namespace
