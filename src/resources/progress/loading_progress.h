#pragma once
// Progress that routines report while they load, and the scene load's share of it.
#include <chrono>
#include <memory>

#include "engine/loop/async_operation.h"

namespace Quill {

class LoadingProgress {
 public:
  virtual ~LoadingProgress() = default;
  virtual float Progress() const { return progress; }
  virtual void SetProgress(float value) { progress = value; }

  std::chrono::system_clock::time_point lastUpdateTime = std::chrono::system_clock::now();
  float progress = 0;
};

// The loading before the scene counts for 0.7 of the whole, the scene operation for 0.3.
class SceneLoader : public LoadingProgress {
 public:
  SceneLoader() = default;
  explicit SceneLoader(std::shared_ptr<engine::AsyncOperation> operation) : operation_(std::move(operation)) {}

  void SetAsyncOperation(std::shared_ptr<engine::AsyncOperation> operation) { operation_ = std::move(operation); }
  float Progress() const override { return progress * 0.7f + (operation_ ? operation_->progress() * 0.3f : 0.f); }
  // False without an operation.
  bool IsDone() const { return operation_ && operation_->isDone(); }

 private:
  std::shared_ptr<engine::AsyncOperation> operation_;
};

}  // namespace Quill
