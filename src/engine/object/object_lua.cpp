// engine.Object, engine.Component and engine.Behaviour as scripts see them.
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
      .Static("DestroyImmediate", [](Object* o) { Object::DestroyImmediate(o); });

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
