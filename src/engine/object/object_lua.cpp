// engine.Object, engine.Component and engine.Behaviour as scripts see them.
#include "engine/doc/instantiate.h"
#include "engine/lua/bind.h"
#include "engine/object/behaviour.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"

namespace engine::lua {

void BindObject(ScriptHost& host) {
  ClassBuilder<Object>(host, "engine.Object")
      .Property("name", [](const Object& o) { return o.name(); }, [](Object& o, std::string name) { o.SetName(std::move(name)); })
      .Method("GetInstanceID", &Object::GetInstanceID)
      .Static("Destroy", [](Object* o) { Object::Destroy(o); })
      .Static("DestroyImmediate", [](Object* o) { Object::DestroyImmediate(o); })
      // Copies of scene objects, of components (the copy's component at the same place) and
      // of templates, under `parent` or at the root of the active scene.
      .Static("Instantiate", [](GameObject* original) { return Instantiate(original); })
      .Static("Instantiate", [](Component* original) { return Instantiate(original); })
      .Static("Instantiate", [](ObjectTemplate* original) { return original ? Instantiate(*original) : nullptr; })
      .Static("Instantiate", [](GameObject* original, GameObject* parent) { return Instantiate(original, parent); })
      .Static("Instantiate", [](Component* original, GameObject* parent) { return Instantiate(original, parent); })
      .Static("Instantiate", [](ObjectTemplate* original, GameObject* parent) {
        return original ? Instantiate(*original, parent) : nullptr;
      });

  ClassBuilder<Component>(host, "engine.Component", Base<Object>())
      .Property("gameObject", [](const Component& c) { return c.gameObject(); })
      .Property("transform", [](const Component& c) { return c.transform(); })
      .Method("GetComponent", [](const Component& c, TypeName type) {
        return RequireComponentType(type.name).find(*c.gameObject());
      });

  ClassBuilder<Behaviour>(host, "engine.Behaviour", Base<Component>())
      .Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
      .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);
}

}  // namespace engine::lua
