// engine.Object, engine.Component and engine.Behaviour as scripts see them.
#include "engine/doc/instantiate.h"
#include "engine/lua/bind.h"
#include "engine/loop/behaviour.h"
#include "engine/object/component.h"
#include "engine/object/transform.h"

namespace engine::lua {
namespace {

// Binding for the base type, built by a namespace-scope constant during static initialization, so
// no code calls it by name.
const Registration<Object> object("engine.Object", [](ClassBuilder<Object>& cls) {
  // The getter lambda has a deduced return type, so it hands back a copy of the string and not a
  // reference into the object. Renaming has to go through the setter.
  cls.Property("name", [](const Object& o) { return o.name(); }, [](Object& o, std::string name) { o.SetName(std::move(name)); })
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
        // A null template returns null here because Instantiate takes the template by reference.
        // The game object and component overloads pass their pointer on unchecked, so null is left
        // to Instantiate.
        return original ? Instantiate(*original, parent) : nullptr;
      });
});

// The second template argument names the C++ base, here Object. Both properties are read-only
// because they are given no setter.
const Registration<Component, Object> component("engine.Component", [](ClassBuilder<Component>& cls) {
  cls.Property("gameObject", [](const Component& c) { return c.gameObject(); })
      .Property("transform", [](const Component& c) { return c.transform(); })
      .Method("GetComponent", [](const Component& c, TypeNameArg type) {
        // The lookup starts from the owning game object, so a component can find its siblings,
        // itself included. The game object is dereferenced without a test: the component must be
        // attached.
        return RequireComponentType(type.name).find(*c.gameObject());
      });
});

// Only `enabled` can be written; `isActiveAndEnabled` is bound to a getter alone.
const Registration<Behaviour, Component> behaviour("engine.Behaviour", [](ClassBuilder<Behaviour>& cls) {
  cls.Property("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
      .Property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);
});

}  // namespace
}  // namespace engine::lua
