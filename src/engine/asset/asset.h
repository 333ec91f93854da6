#pragma once
// Assets (texts, byte records, textures, sprites, templates) are engine objects that belong to
// whoever made them: a bundle owns what it read, and assets made at run time (a texture from
// downloaded bytes) belong to the runtime store. Everybody else holds `Ref`s.
//
// Destroying an asset frees it through its owner; an owner that goes away frees the rest.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/object.h"

namespace engine {

class Asset;

class AssetOwner {
 public:
  virtual ~AssetOwner() = default;
  // Called once the asset's handle is empty; the owner frees it.
  virtual void Free(Asset* asset) = 0;
};

class Asset : public Object {
 public:
  AssetOwner* owner() const { return owner_; }

 protected:
  explicit Asset(std::string name = {}) : Object(std::move(name)) {}
  void OnDestroyImmediate() override;

 private:
  friend class AssetStore;
  AssetOwner* owner_ = nullptr;
};

// Keeps a set of assets alive; the owner side of bundles and of the runtime store.
class AssetStore : public AssetOwner {
 public:
  AssetStore() = default;
  AssetStore(const AssetStore&) = delete;
  AssetStore& operator=(const AssetStore&) = delete;
  ~AssetStore() override { Clear(); }

  template <class T, class... Args>
  T* Create(Args&&... args) {
    return static_cast<T*>(Adopt(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Asset* Adopt(std::unique_ptr<Asset> asset);
  // Hands an asset over to another owner (the caller), keeping it alive.
  std::unique_ptr<Asset> Release(Asset* asset);
  void Free(Asset* asset) override;
  std::size_t count() const { return assets_.size(); }
  // Destroys every asset still held.
  void Clear();

 private:
  std::vector<std::unique_ptr<Asset>> assets_;
};

// The owner of assets made at run time.
AssetStore& RuntimeAssets();

}  // namespace engine
