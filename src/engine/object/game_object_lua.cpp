// engine.GameObject as scripts see it.
#include "engine/lua/bind.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"

namespace engine::lua {

void BindGameObject(ScriptHost& host) {
  auto create = [](std::optional<std::string> name) { return GameObject::Create(name.value_or("New Game Object")); };
  ClassBuilder<GameObject>(host, "engine.GameObject", Base<Object>())
      .Static("New", create)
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
      .Method("GetComponent", [](const GameObject& go, TypeName type) { return RequireComponentType(type.name).find(go); })
      .Method("AddComponent", [](GameObject& go, TypeName type) {
        const ComponentType& component = RequireComponentType(type.name);
        if (!component.make) throw LuaError("a " + component.name + " cannot be added by scripts");
        return go.AddComponent(component.make());
      });
}

}  // namespace engine::lua
