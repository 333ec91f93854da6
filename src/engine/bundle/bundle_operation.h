#pragma once
// The requests of bundle opens and asset reads. The pure part (file reads, parsing, decoding)
// runs on a worker; the part that makes engine objects runs on the main thread when the worker's
// hand-over is drained, at the start of a later frame. Asking for the result early finishes the
// request at once, waiting for the worker when it is already busy with it.
#include <functional>
#include <memory>

#include "engine/asset/asset.h"
#include "engine/loop/async_operation.h"
#include "engine/loop/worker_pool.h"
#include "engine/object/ref.h"

namespace engine {

class AssetBundle;

class BundleOperation : public AsyncOperation {
 protected:
  // Runs (or waits for) the worker part, then the main-thread part, unless already done.
  void FinishNow();

 private:
  friend class AssetBundle;
  void Finish();
  std::shared_ptr<WorkerTask> task_;
  std::function<void()> finish_;  // the main-thread part; sets the result
};

class AssetBundleCreateRequest : public BundleOperation {
 public:
  // The open bundle; null when the file could not be opened or the bundle is closed again.
  AssetBundle* assetBundle();

 private:
  friend class AssetBundle;
  Ref<AssetBundle> bundle_;
};

class AssetBundleRequest : public BundleOperation {
 public:
  // The asset read; null when absent, of another type, unreadable, or its bundle was closed first.
  Asset* asset();
  template <class T>
  T* GetAsset() {
    return dynamic_cast<T*>(asset());
  }

 private:
  friend class AssetBundle;
  Ref<Asset> asset_;
};

}  // namespace engine
