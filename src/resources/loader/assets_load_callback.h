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

  explicit operator bool() const { return function_ != nullptr; }
  void operator()(const std::string& name, engine::Asset* asset) const {
    if (function_) (*function_)(name, asset);
  }
  friend bool operator==(const AssetsLoadCallback& a, const AssetsLoadCallback& b) {
    return a.function_ == b.function_;
  }

 private:
  std::shared_ptr<const Function> function_;
};

}  // namespace Quill
