#pragma once
// The loader's callback: the name and the loaded asset (null on failure). Copies share one
// identity, so a callback handed in twice can be withdrawn with RemoveCallBack; two callbacks
// made separately from the same function are different callbacks.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/asset/asset.h"

namespace Quill {

class AssetsLoadCallback {
 public:
  using Function = std::function<void(const std::string& name, engine::Asset* asset)>;

  AssetsLoadCallback() = default;
  AssetsLoadCallback(std::nullptr_t) {}
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, AssetsLoadCallback> &&
             std::is_invocable_v<F&, const std::string&, engine::Asset*>)
  AssetsLoadCallback(F&& function) {
    Function f(std::forward<F>(function));
    if (f) function_ = std::make_shared<const Function>(std::move(f));
  }

  // A callback whose identity is given: callbacks made separately with the same identity are
  // the same callback (a script's function handed in twice is one function).
  template <class F>
  static AssetsLoadCallback WithIdentity(F&& function, const void* identity) {
    AssetsLoadCallback callback(std::forward<F>(function));
    callback.identity_ = identity;
    return callback;
  }
  // Only the identity: what RemoveCallBack needs to find a callback made with it.
  static AssetsLoadCallback Identity(const void* identity) {
    AssetsLoadCallback callback;
    callback.identity_ = identity;
    return callback;
  }

  explicit operator bool() const { return function_ != nullptr || identity_ != nullptr; }
  void operator()(const std::string& name, engine::Asset* asset) const {
    if (function_) (*function_)(name, asset);
  }
  friend bool operator==(const AssetsLoadCallback& a, const AssetsLoadCallback& b) {
    if (a.identity_ || b.identity_) return a.identity_ == b.identity_;
    return a.function_ == b.function_;
  }

 private:
  std::shared_ptr<const Function> function_;
  const void* identity_ = nullptr;
};

}  // namespace Quill
