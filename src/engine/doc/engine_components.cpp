#include "engine/doc/engine_components.h"

#include "engine/doc/component_types.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"

namespace engine {

void RegisterEngineComponents() {
  ComponentTypes::Register<Camera>("Camera");
  ComponentTypes::Register<Image>("Image");
}

}  // namespace engine
