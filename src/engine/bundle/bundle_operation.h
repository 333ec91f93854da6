#pragma once
// The requests of bundle opens and asset reads. The pure part (file reads, parsing, decoding)
// runs on a worker; the part that makes engine objects runs on the main thread when the worker's
// hand-over is drained, at the start of a later frame. Asking for the result early finishes the
// request at once, waiting for the worker when it is already busy with it.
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
  // The main-thread part, unless already done; the worker part is over.
  void Finish();

  // The worker part, kept alive by the request's own kind; none once finished, or when the
  // result was known when asked for.
  WorkerTask* task_ = nullptr;

 private:
  friend class AssetBundle;
  // The main-thread part: sets the result.
  virtual void Land() {}
};

class AssetBundleCreateRequest : public BundleOperation {
 public:
  // The open bundle; null when the file could not be opened or the bundle is closed again.
  AssetBundle* assetBundle();

 protected:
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

 protected:
  Ref<Asset> asset_;

 private:
  friend class AssetBundle;  // answers a read of an asset already made
};

}  // namespace engine
