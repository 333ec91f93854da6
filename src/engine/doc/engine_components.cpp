/*
 * Registers the engine's component classes under fixed names; documents saved with a name depend
 * on it, so renaming one breaks them.
 */
#include "engine/doc/engine_components.h"

#include "engine/object/component_types.h"
#include "engine/object/rect_transform.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"

namespace engine {

void RegisterEngineComponents() {
  ComponentTypes::Register<Transform>("engine.Transform", false);
  ComponentTypes::Register<RectTransform>("engine.RectTransform");
  ComponentTypes::Register<Camera>("engine.Camera");
  ComponentTypes::Register<Image>("engine.Image");
}

}  // namespace engine
