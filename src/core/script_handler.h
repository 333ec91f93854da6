#pragma once
// A handler field (a std::function the host calls) that scripts may also set and read: a Lua
// function set from a script is kept as itself, so reading the field gives it back; a handler
// the host set in C++ reads as nil.
#include <functional>
#include <utility>

#include "engine/lua/callback.h"

namespace Quill {

template <class Sig>
struct ScriptHandler;

template <class R, class... A>
struct ScriptHandler<R(A...)> {
  using Function = std::function<R(A...)>;
  using Callback = engine::lua::Callback<R(A...)>;

  Callback callback;
  R operator()(A... args) const { return callback(std::forward<A>(args)...); }

  static Callback Read(const Function& field) {
    const ScriptHandler* handler = field.template target<ScriptHandler>();
    return handler ? handler->callback : Callback{};
  }
  static Function Of(Callback callback) {
    if (!callback) return {};
    return Function(ScriptHandler{std::move(callback)});
  }
};

}  // namespace Quill
