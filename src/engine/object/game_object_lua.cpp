// engine.GameObject as scripts see it.
#include "engine/lua/bind.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace engine::lua {
namespace {

// Serves both New and Create. Without a name it falls back to the default one, and the object
// becomes a root of the active scene.
auto create = [](std::optional<std::string> name) { return GameObject::Create(name.value_or("New Game Object")); };

// The constructor of this namespace-scope object does the registering during static
// initialization. `active` reads the object's own flag, so it can be true while activeInHierarchy
// is false under an inactive parent.
const Registration<GameObject, Object> gameObject("engine.GameObject", [](ClassBuilder<GameObject>& cls) {
  cls.Static("New", create)
      .Static("Create", create)
      .Static("Find", [](std::string nameOrPath) { return GameObject::FindInScenes(nameOrPath); })
      .Property("transform", &GameObject::transform)
      .Property("activeSelf", &GameObject::activeSelf)
      .Property("activeInHierarchy", &GameObject::activeInHierarchy)
      .Property("active", &GameObject::activeSelf, &GameObject::SetActive)
      .Property("layer", &GameObject::layer)
      .Property("tag", &GameObject::tag)
      .Method("SetActive", &GameObject::SetActive)
      .Method("Find", [](const GameObject& go, std::string path) { return go.Find(path); })
      .Method("GetComponent", [](const GameObject& go, TypeNameArg type) { return RequireComponentType(type.name).find(go); })
      .Method("AddComponent", [](GameObject& go, TypeNameArg type) {
        // A type without a maker raises a Lua error before anything is added. The result can still
        // be null, when the object is destroyed or the component destroys itself on activation.
        const ComponentType& component = RequireComponentType(type.name);
        if (!component.make) throw LuaError("a " + component.name + " cannot be added by scripts");
        return go.AddComponent(component.make());
      });
});

}  // namespace
}  // namespace engine::lua
