#pragma once
// An open bundle: named assets read on demand, each as a requested class. The bundle owns what
// it read; closing it with `Unload(true)` destroys those assets, `Unload(false)` hands them to
// the runtime store, where they stay valid. A closed bundle reads as destroyed through `Ref`.
//
// Opens and reads come in two forms: synchronous, and asynchronous through a request that is
// done in a later frame (the file work runs on a worker, never in the frame). Every failure is
// logged and answered with an empty result.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/asset/asset.h"
#include "engine/asset/asset_types.h"
#include "engine/bundle/bundle_file.h"
#include "engine/bundle/bundle_operation.h"
#include "engine/object/object.h"

namespace engine {

class BundleRead;
class BundleReadAhead;
class BundleReadQueue;

class AssetBundle : public Object {
 public:
  ~AssetBundle() override;

  // The bundle that starts `offset` bytes into the file (after a package's head text).
  static AssetBundle* LoadFromFile(const std::string& path, std::uint64_t offset = 0);
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path,
                                                                    std::uint64_t offset = 0);

  // The asset `name` read as `T`; `Asset` reads it as its own class. Null when absent or stored
  // as something that does not read as `T`. Reading twice gives the same object while it lives.
  template <class T = Asset>
  T* LoadAsset(const std::string& name) {
    return static_cast<T*>(LoadAsset(name, typeid(T)));
  }
  template <class T = Asset>
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& name) {
    return LoadAssetAsync(name, typeid(T));
  }
  Asset* LoadAsset(const std::string& name, std::type_index type);
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(const std::string& name, std::type_index type);

  bool Contains(const std::string& name) const { return file_->index().Find(name) != nullptr; }
  // In stored order.
  std::vector<std::string> GetAllAssetNames() const;
  const std::string& path() const { return file_->path(); }

  // Closes the bundle; with true the assets read from it are destroyed too. Destroying the
  // bundle like any object closes it as `Unload(false)`.
  void Unload(bool unloadAllLoadedObjects);
  static void UnloadAllAssetBundles(bool unloadAllObjects);
  static std::size_t openCount();

 protected:
  void OnDestroyImmediate() override;

 private:
  friend class BundleRead;
  class Maker;
  class OpenRequest;
  // An asset made of an entry, and the class it was read as.
  struct Made {
    std::type_index product;
    Ref<Asset> asset;
  };

  explicit AssetBundle(std::shared_ptr<const BundleFile> file);
  static AssetBundle* Open(std::shared_ptr<const BundleFile> file);
  // Hands the request's main-thread part to the next frame's drain.
  static void PostFinish(std::shared_ptr<BundleOperation> request);
  static void LogOpenError(const std::string& path, std::uint64_t offset, const std::string& reason);
  // The decoder for reading `entry` as `type`; logs when the stored type is unknown.
  std::optional<AssetDecoder> DecoderFor(const BundleEntry& entry, std::type_index type) const;
  Asset* MadeOf(const BundleEntry& entry, std::type_index product) const;
  Asset* Make(const BundleEntry& entry, const AssetDecoder& decoder, std::any& decoded);
  // The asset of an asynchronous read: the one made meanwhile, or one made of `decoded`; null,
  // with `error` logged, when the worker could not read or decode the payload.
  Asset* Landed(const BundleEntry& entry, const AssetDecoder& decoder, std::any& decoded, const std::string& error);
  void LogReadError(std::string_view asset, const std::string& reason) const;

  std::shared_ptr<const BundleFile> file_;
  std::unique_ptr<BundleReadAhead> readAhead_;
  // Shared with the worker taking the reads, which may outlive the bundle.
  std::shared_ptr<BundleReadQueue> reads_;
  AssetStore assets_;
  // By the entry's place in the index: an entry is mostly read as one class, sometimes a few.
  std::vector<std::vector<Made>> made_;
  bool unloadAll_ = false;
};

}  // namespace engine
