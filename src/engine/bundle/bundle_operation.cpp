/*
 * Brings a request to its end on demand: the result getters force the worker part, then land and
 * complete it, unless already done.
 */
#include "engine/bundle/bundle_operation.h"

#include "engine/bundle/asset_bundle.h"

namespace engine {

void BundleOperation::Finish() {
  if (isDone()) return;
  task_ = nullptr;
  Land();
  Complete();
}

void BundleOperation::FinishNow() {
  if (isDone()) return;
  if (task_) task_->RunOrWait();
  Finish();
}

AssetBundle* AssetBundleCreateRequest::assetBundle() {
  FinishNow();
  return bundle_.get();
}

Asset* AssetBundleRequest::asset() {
  FinishNow();
  return asset_.get();
}

}  // namespace engine
