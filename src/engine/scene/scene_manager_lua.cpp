// engine.SceneManager and engine.AsyncOperation as scripts see them. Scenes are named by their
// names; an asynchronous load is an operation the scripts poll or wait on.
#include "engine/lua/bind.h"
#include "engine/scene/operation_value.h"
#include "engine/scene/scene_manager.h"

namespace engine::lua {
namespace {

// Holds nothing; it only gives the registration below a class to bind under, since the members
// bound there are all static.
struct SceneManagerClass {};

LoadSceneMode mode(bool additive) { return additive ? LoadSceneMode::Additive : LoadSceneMode::Single; }

// An Operation with no shared operation in it reads as finished: isDone true, progress 1 and
// activation allowed, and setting allowSceneActivation does nothing.
const Registration<Operation> asyncOperation("engine.AsyncOperation", [](ClassBuilder<Operation>& cls) {
  cls.Property("isDone", [](const Operation& o) { return !o.op || o.op->isDone(); })
      .Property("progress", [](const Operation& o) { return o.op ? o.op->progress() : 1.0f; })
      .Property("allowSceneActivation", [](const Operation& o) { return !o.op || o.op->allowSceneActivation; },
                [](Operation& o, bool allow) {
                  if (o.op) o.op->allowSceneActivation = allow;
                });
});

const Registration<SceneManagerClass> sceneManager("engine.SceneManager", [](ClassBuilder<SceneManagerClass>& cls) {
  cls.Static("LoadScene", [](std::string name, std::optional<bool> additive) {
        // Leaving out additive gives a Single load, which replaces the loaded scenes.
        return SceneManager::LoadScene(name, mode(additive.value_or(false)));
      })
      .Static("LoadSceneAsync", [](std::string name, std::optional<bool> additive) -> std::optional<Operation> {
        auto op = SceneManager::LoadSceneAsync(name, mode(additive.value_or(false)));
        // An unknown scene name gives the script an empty optional, not an Operation with a null
        // pointer, which would read as already done.
        if (!op) return std::nullopt;
        return Operation{std::move(op)};
      })
      .StaticProperty("activeSceneName", [] { return SceneManager::GetActiveScene()->name(); })
      .StaticProperty("sceneCount", &SceneManager::sceneCount);
});

}  // namespace
}  // namespace engine::lua
