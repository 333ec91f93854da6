#pragma once
// The C++ side of a bound member: a callable kept as a plain function pointer that knows its
// type, and the callable itself. Member function pointers, plain functions and lambdas without
// captures or with a few trivially copyable ones sit in place; anything else lives on the heap,
// shared by copies. A bound call then costs one indirect call, without std::function's test for
// an empty target.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace engine::lua {

template <class Sig>
class NativeCall;

template <class R, class... A>
class NativeCall<R(A...)> {
  static constexpr std::size_t kInPlace = 2 * sizeof(void*);

  template <class F>
  static constexpr bool kFitsInPlace = sizeof(F) <= kInPlace && alignof(F) <= alignof(void*) &&
                                       std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>;

 public:
  NativeCall() = default;
  NativeCall(std::nullptr_t) {}

  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, NativeCall> &&
                                             !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
  NativeCall(F&& f) {
    using Target = std::decay_t<F>;
    if constexpr (kFitsInPlace<Target>) {
      ::new (static_cast<void*>(bytes_)) Target(std::forward<F>(f));
    } else {
      auto owned = std::make_shared<const Target>(std::forward<F>(f));
      ::new (static_cast<void*>(bytes_)) const Target*(owned.get());
      owner_ = std::move(owned);
    }
    run_ = [](const void* bytes, A... a) -> R { return TargetIn<Target>(bytes)(static_cast<A&&>(a)...); };
  }

  explicit operator bool() const { return run_ != nullptr; }
  R operator()(A... a) const { return run_(bytes_, static_cast<A&&>(a)...); }
  // The target itself, for a caller that knows its type: a call through it can be inlined.
  template <class F>
  const F& As() const {
    return TargetIn<F>(bytes_);
  }

 private:
  template <class F>
  static const F& TargetIn(const void* bytes) {
    if constexpr (kFitsInPlace<F>) {
      return *std::launder(static_cast<const F*>(bytes));
    } else {
      return **std::launder(static_cast<const F* const*>(bytes));
    }
  }

  R (*run_)(const void*, A...) = nullptr;
  alignas(void*) unsigned char bytes_[kInPlace] = {};
  std::shared_ptr<const void> owner_;  // the heap copy, for targets that do not fit in place
};

}  // namespace engine::lua
