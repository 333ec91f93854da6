/*
 * Maps each type tag to the decoders that read it, kept in order of first registration, which
 * decides the tag's own class.
 */
#include "engine/asset/asset_types.h"

#include <map>

namespace engine {
namespace {

struct TagEntry {
  std::vector<AssetDecoder> products;  // the tag's own class first
};

using TagTable = std::map<std::string, TagEntry, std::less<>>;

TagTable& Table() {
  // Asset types register while the program starts, from every file that defines one.
  static TagTable* table = new TagTable();
  return *table;
}

}  // namespace

void AssetTypes::Register(const std::string& tag, std::type_index product, AssetDecoder decoder) {
  decoder.product = product;
  auto& products = Table()[tag].products;
  for (AssetDecoder& d : products)
    if (d.product == product) {
      // Replacing in place keeps the position, so registering the first product again leaves it
      // the tag's own class.
      d = std::move(decoder);
      return;
    }
  products.push_back(std::move(decoder));
}

std::optional<AssetDecoder> AssetTypes::Find(std::string_view tag, std::type_index requested) {
  TagTable& table = Table();
  auto it = table.find(tag);
  if (it == table.end() || it->second.products.empty()) return std::nullopt;
  auto& products = it->second.products;
  // For a tag registered as Texture2D and then Sprite, asking for Asset gives the Texture2D
  // decoder.
  if (requested == typeid(Asset)) return products.front();
  // The decoder is returned as a copy, so it stays valid if the table changes later.
  for (const AssetDecoder& d : products)
    if (d.product == requested) return d;
  return std::nullopt;
}

bool AssetTypes::Knows(std::string_view tag) { return Find(tag, typeid(Asset)).has_value(); }

}  // namespace engine
