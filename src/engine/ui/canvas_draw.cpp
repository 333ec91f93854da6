// Hands the canvases' meshes to the renderer. A screen-space overlay canvas (or a camera canvas
// without its camera) draws over the screen after every camera; a camera canvas is drawn by its
// camera, a world-space canvas by every camera whose culling mask has its layer. Inside a canvas
// the graphics draw in hierarchy order; a nested canvas draws in its own turn.
#include <algorithm>
#include <optional>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"
#include "engine/render/draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask_2d.h"

namespace engine {
namespace {

using Clip = DrawItem::Clip;

std::optional<Clip> Narrowed(const std::optional<Clip>& clip, const RectTransform& mask) {
  auto corners = mask.GetWorldCorners();
  Clip own{corners[0], corners[0]};
  for (const Vector3& c : corners) {
    own.min = {std::min(own.min.x, c.x), std::min(own.min.y, c.y), std::min(own.min.z, c.z)};
    own.max = {std::max(own.max.x, c.x), std::max(own.max.y, c.y), std::max(own.max.z, c.z)};
  }
  if (!clip) return own;
  // The shared part; an empty one keeps no area.
  Vector3 lo{std::max(own.min.x, clip->min.x), std::max(own.min.y, clip->min.y), own.min.z};
  Vector3 hi{std::max(lo.x, std::min(own.max.x, clip->max.x)), std::max(lo.y, std::min(own.max.y, clip->max.y)), own.max.z};
  return Clip{lo, hi};
}

struct Walk {
  const Canvas& canvas;
  DrawList& out;

  void Visit(GameObject* go, std::optional<Clip> clip) {
    if (!go->activeInHierarchy()) return;
    if (go != canvas.gameObject())
      for (Canvas* c : go->GetComponents<Canvas>())
        if (c->isActiveAndEnabled()) return;
    for (RectMask2D* m : go->GetComponents<RectMask2D>())
      if (m->isActiveAndEnabled())
        if (auto* rt = dynamic_cast<RectTransform*>(go->transform())) clip = Narrowed(clip, *rt);
    for (Graphic* g : go->GetComponents<Graphic>()) Add(*g, clip);
    for (std::size_t i = 0; i < go->childCount(); ++i) Visit(go->GetChild(i), clip);
  }

  void Add(Graphic& g, const std::optional<Clip>& clip) {
    if (!g.enabled() || g.mesh().vertices().empty()) return;
    float alpha = g.inheritedAlpha();
    if (alpha <= 0) return;
    DrawItem item;
    item.vertices = &g.mesh().vertices();
    item.indices = &g.mesh().indices();
    item.localToWorld = g.transform()->localToWorldMatrix();
    item.texture = g.mainTexture();
    item.tint = {1, 1, 1, alpha};
    // A material's colour tints the whole graphic, as the default UI shader does.
    if (Material* m = g.material(); m && m->HasProperty("_Color")) {
      Color c = m->color();
      item.tint = {c.r, c.g, c.b, c.a * alpha};
    }
    if (auto* maskable = dynamic_cast<MaskableGraphic*>(&g); maskable && maskable->maskable) item.clip = clip;
    item.sortingOrder = canvas.sortingOrder();
    item.sortPoint = canvas.transform()->position();
    out.Add(item);
  }
};

bool DrawnBy(const Canvas& canvas, const Camera* camera) {
  const Canvas* root = canvas.rootCanvas();
  bool overlay = root->renderMode == Canvas::RenderMode::ScreenSpaceOverlay ||
                 (root->renderMode == Canvas::RenderMode::ScreenSpaceCamera && !root->worldCamera());
  if (!camera) return overlay;
  if (overlay || !(camera->cullingMask & (1 << canvas.gameObject()->layer))) return false;
  return root->renderMode == Canvas::RenderMode::WorldSpace || root->worldCamera() == camera;
}

// The masks above a nested canvas, up to its root canvas, clip it as they clip their graphics.
std::optional<Clip> ClipAbove(const Canvas& canvas) {
  std::optional<Clip> clip;
  if (canvas.isRootCanvas()) return clip;
  std::vector<const RectTransform*> masks;
  for (GameObject* go = canvas.gameObject()->parent(); go; go = go->parent()) {
    for (RectMask2D* m : go->GetComponents<RectMask2D>())
      if (auto* rt = dynamic_cast<RectTransform*>(go->transform()); rt && m->isActiveAndEnabled()) masks.push_back(rt);
    if (go == canvas.rootCanvas()->gameObject()) break;
  }
  for (auto it = masks.rbegin(); it != masks.rend(); ++it) clip = Narrowed(clip, **it);
  return clip;
}

const RenderSource canvases([](const Camera* camera, DrawList& out) {
  for (Canvas* c : Canvas::AllInRenderOrder())
    if (DrawnBy(*c, camera)) Walk{*c, out}.Visit(c->gameObject(), ClipAbove(*c));
});

}  // namespace
}  // namespace engine
