#pragma once
// Delivers one event to an object: `Execute` calls the handlers on the object itself;
// `ExecuteHierarchy` bubbles, calling them on the first object from there up through its
// parents that has one. A handler can destroy objects; each is checked again before its call.
//
//   ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, data,
//       [](IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); });
#include <vector>

#include "engine/loop/behaviour.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"

namespace engine {

class ExecuteEvents {
 public:
  template <class H>
  static bool CanHandle(const GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components())
      if (Takes<H>(c.get())) return true;
    return false;
  }

  template <class H, class D, class F>
  static bool Execute(GameObject* go, D& data, F call) {
    if (!CanHandle<H>(go)) return false;
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components())
      if (Takes<H>(c.get())) targets.emplace_back(c.get());
    for (const auto& t : targets)
      if (Component* c = t.get(); c && Takes<H>(c)) call(*dynamic_cast<H*>(c), data);
    return true;
  }

  // The first object from `go` up that takes H, or null.
  template <class H>
  static GameObject* GetEventHandler(GameObject* go) {
    for (; go; go = go->parent())
      if (CanHandle<H>(go)) return go;
    return nullptr;
  }

  // The object that handled it, or null.
  template <class H, class D, class F>
  static GameObject* ExecuteHierarchy(GameObject* go, D& data, F call) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, data, call);
    return target;
  }

 private:
  template <class H>
  static bool Takes(const Component* c) {
    if (!c || c->destroyed() || !dynamic_cast<const H*>(c)) return false;
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
  }
};

}  // namespace engine
