#pragma once
// Unloading a loaded scene by name over frames: the operation reaches 0.9 in the next frame and
// holds there until allowSceneActivation; the scene is unloaded in the frame after that.
#include <memory>
#include <string>

#include "engine/loop/async_operation.h"

namespace engine {

// Null, with a logged error, when no loaded scene has that name.
std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

}  // namespace engine
