#include "engine/object/component.h"

namespace engine {

void Component::OnDestroyImmediate() {
  TearDown();
  // The owner frees the component, and with it the handle.
  gameObject_->RemoveComponent(this);
}

}  // namespace engine
