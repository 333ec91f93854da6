#pragma once
// A scene operation as scripts hold it: by value, the shared operation living while any copy does.
#include <memory>

#include "engine/loop/async_operation.h"

namespace engine::lua {

struct Operation {
  std::shared_ptr<AsyncOperation> op;
};

}  // namespace engine::lua
