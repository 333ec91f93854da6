#pragma once
// How stored payloads become assets, by type tag. A tag names how a payload is stored
// ("TextAsset", "Texture2D", "LuaAsset"); a tag reads as its own asset class and possibly as
// others made from it (a picture reads as a texture or as a sprite over it). New kinds of assets
// plug in here; the bundle reader knows none of them by name.
//
// Reading is two steps so that a worker can do the heavy part: `decode` turns the bytes into a
// plain value on any thread, touching no engine object; `create` makes the asset from that value
// on the main thread.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/asset/asset.h"

namespace engine {

// What `create` works with: the owner of the new asset and the assets already made from the
// same payload.
class AssetMaker {
 public:
  virtual ~AssetMaker() = default;
  virtual const std::string& name() const = 0;
  // The owner that must adopt what `create` makes.
  virtual AssetStore& store() = 0;
  // The same payload read as `product`: the asset made earlier, or one made now from `decoded`
  // (which that product's `create` may consume). Null when `product` is not registered for the tag.
  virtual Asset* As(std::type_index product, std::any& decoded) = 0;
  template <class T>
  T* As(std::any& decoded) {
    return static_cast<T*>(As(typeid(T), decoded));
  }
};

struct AssetDecoder {
  // Any thread: the payload to a plain value; an empty value with a reason in `error` when the
  // payload is not valid for the type.
  std::function<std::any(std::vector<std::uint8_t> bytes, std::string& error)> decode;
  // Main thread: the asset, adopted by `maker.store()`; null with a reason in `error`.
  std::function<Asset*(AssetMaker& maker, std::any& decoded, std::string& error)> create;
  std::type_index product = typeid(Asset);
};

class AssetTypes {
 public:
  // A payload stored as `tag` reads as `Product`. The first product registered for a tag is the
  // tag's own class, the one given when no particular class is asked for. Registering the same
  // pair again replaces it. Main thread.
  template <class Product>
  static void Register(const std::string& tag, AssetDecoder decoder) {
    Register(tag, typeid(Product), std::move(decoder));
  }
  static void Register(const std::string& tag, std::type_index product, AssetDecoder decoder);
  // The decoder reading `tag` as `requested`; `typeid(Asset)` asks for the tag's own class.
  // Nothing when the tag does not read as that class.
  static std::optional<AssetDecoder> Find(std::string_view tag, std::type_index requested);
  static bool Knows(std::string_view tag);
};

// Registers an asset type when the program starts, from the file that reads it:
//   const AssetTypeRegistration<TextAsset> text(TextAsset::kTypeTag, TextDecoder());
template <class Product>
struct AssetTypeRegistration {
  AssetTypeRegistration(std::string_view tag, AssetDecoder decoder) {
    AssetTypes::Register<Product>(std::string(tag), std::move(decoder));
  }
};

}  // namespace engine
