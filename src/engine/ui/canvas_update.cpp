// The frame's UI step, before drawing: root canvases fit the screen, layouts that asked for it
// are rebuilt, then every element whose mesh is out of date fills it again.
#include "engine/loop/player_loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rebuilder.h"

namespace engine {
namespace {

void UpdateCanvases() {
  for (Canvas* c : Canvas::AllInRenderOrder())
    if (c->isRootCanvas()) c->UpdateScreenRect();
  LayoutRebuilder::RebuildPending();
  Graphic::RebuildAll();
}

const LoopStep canvases(PlayerLoop::Phase::Render, UpdateCanvases);

}  // namespace
}  // namespace engine
