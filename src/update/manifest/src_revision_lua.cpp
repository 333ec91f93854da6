// SRCRevision and its items as scripts see them: copies, with the plan's fields; the plan's count
// of finished items is read-only and always matches the items' flags.
#include <algorithm>

#include "engine/lua/bind.h"
#include "update/manifest/src_revision.h"

namespace {

using Item = SRCRevision::Item;

// The count of finished items follows the list a script sets, so it stays true to the flags.
void SetEntries(SRCRevision& revision, std::vector<Item> entries) {
  revision.entries = std::move(entries);
  revision.overCount = static_cast<std::int32_t>(std::count_if(revision.entries.begin(), revision.entries.end(),
                                                               [](const Item& i) { return i.Over == 1; }));
}

// A script holds copies of the items: the plan's own item is the first unfinished one of that
// name (or the first of that name), and the script's copy is marked too.
void DownloadOver(SRCRevision& revision, Item& item) {
  auto named = [&](const Item& i) { return i.Name == item.Name; };
  auto it = std::find_if(revision.entries.begin(), revision.entries.end(), [&](const Item& i) { return named(i) && i.Over != 1; });
  if (it == revision.entries.end()) it = std::find_if(revision.entries.begin(), revision.entries.end(), named);
  if (it == revision.entries.end()) throw engine::lua::LuaError("the plan has no item named '" + item.Name + "'");
  revision.DownloadOver(*it);
  item.Over = 1;
}

// Hosts bind by name, so the plan comes first and its item class is published inside its table.
const engine::lua::Registration<SRCRevision> revision("SRCRevision", [](engine::lua::ClassBuilder<SRCRevision>& cls) {
  cls.Constructor<>()
      .Property("version", &SRCRevision::version)
      .Property("overCount", [](const SRCRevision& r) { return r.overCount; })
      .Property("entries", [](const SRCRevision& r) { return r.entries; }, &SetEntries)
      .Method("AllDownloadOver", &SRCRevision::AllDownloadOver)
      .Method("DownloadOver", &DownloadOver)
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
