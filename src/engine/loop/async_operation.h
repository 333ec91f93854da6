#pragma once
// The progress of work that finishes in a later frame (a scene load, a bundle open).
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  bool isDone() const { return done_; }
  float progress() const { return progress_; }
  // A scene load holds at 0.9 until this is true.
  bool allowSceneActivation = true;
  // Called once when done; at once when already done.
  void OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (done_) {
      callback(*this);
    } else {
      completed_.push_back(std::move(callback));
    }
  }

  void SetProgress(float p) { progress_ = p; }
  void Complete() {
    if (done_) return;
    progress_ = 1;
    done_ = true;
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& c : callbacks) c(*this);
  }

 private:
  bool done_ = false;
  float progress_ = 0;
  std::vector<std::function<void(AsyncOperation&)>> completed_;
};

}  // namespace engine
