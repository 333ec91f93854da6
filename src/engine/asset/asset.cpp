/*
 * Ties the life of an asset to the store that owns it, whether the asset is destroyed by itself or
 * the whole store is cleared.
 */
#include "engine/asset/asset.h"
#include "engine/loop/player_loop.h"

#include <algorithm>

namespace engine {

void Asset::OnDestroyImmediate() {
  ReleaseHandle();
  // With a store as owner, Free deletes this object, so no member may be touched afterwards.
  if (owner_) owner_->Free(this);
}

Asset* AssetStore::Adopt(std::unique_ptr<Asset> asset) {
  if (!asset) return nullptr;
  asset->owner_ = this;
  assets_.push_back(std::move(asset));
  return assets_.back().get();
}

std::unique_ptr<Asset> AssetStore::Release(Asset* asset) {
  auto it = std::find_if(assets_.begin(), assets_.end(), [&](const auto& a) { return a.get() == asset; });
  if (it == assets_.end()) return nullptr;
  std::unique_ptr<Asset> out = std::move(*it);
  assets_.erase(it);
  out->owner_ = nullptr;
  return out;
}

// The returned unique_ptr is dropped at once, which deletes the asset; an asset not held here is
// left alone.
void AssetStore::Free(Asset* asset) { Release(asset); }

void AssetStore::Clear() {
  // Walking a moved-out list keeps the loop valid if a destruction changes assets_.
  auto assets = std::move(assets_);
  assets_.clear();
  for (auto& a : assets) {
    // Without an owner, OnDestroyImmediate skips Free; the local list deletes the asset instead.
    a->owner_ = nullptr;
    Object::DestroyImmediate(a.get());
  }
}

AssetStore& RuntimeAssets() {
  static AssetStore* store = new AssetStore();
  return *store;
}

namespace {
const LoopTeardown madeAtRunTime(PlayerLoop::Teardown::Made, [] { RuntimeAssets().Clear(); });
}  // namespace

}  // namespace engine
