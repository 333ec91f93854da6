// engine.LayerMask as scripts see it.
#include "engine/lua/bind.h"
#include "engine/object/layer_mask.h"

namespace engine::lua {
namespace {

const Registration<LayerMask> layerMask("engine.LayerMask", [](ClassBuilder<LayerMask>& cls) {
  cls.Static("NameToLayer", &LayerMask::NameToLayer)
      .Static("LayerToName", &LayerMask::LayerToName)
      .Static("GetMask", &LayerMask::GetMask);
});

}  // namespace
}  // namespace engine::lua
