/*
 * Keeps the shared list of enabled raycasters and finds which graphics of one canvas lie under a
 * pointer. Raycasters join the list in `OnEnable` and leave it in `OnDisable`, and `All` copies it
 * out as plain pointers. `Raycast` takes the graphics in drawing order, tests them from the last
 * drawn back, and appends its hits to the caller's vector, so several raycasters can fill the same
 * one.
 */
#include "engine/ui/graphic_raycaster.h"

#include <algorithm>

#include "engine/object/fields.h"
#include "engine/object/rect_transform.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {
namespace {

std::vector<Ref<BaseRaycaster>>& Enabled() {
  static std::vector<Ref<BaseRaycaster>> raycasters;
  return raycasters;
}

// Depth first in sibling order, as graphics draw; a nested active canvas keeps its subtree.
void Collect(GameObject* go, const Canvas* canvas, std::vector<Graphic*>& out) {
  if (!go->activeInHierarchy()) return;
  // The starting object carries `canvas` itself, hence the comparison. A disabled nested canvas
  // does not stop the walk, so its graphics count for the outer one.
  for (Canvas* c : go->GetComponents<Canvas>())
    if (c != canvas && c->isActiveAndEnabled()) return;
  for (Graphic* g : go->GetComponents<Graphic>())
    if (g->isActiveAndEnabled()) out.push_back(g);
  for (std::size_t i = 0; i < go->childCount(); ++i) Collect(go->GetChild(i), canvas, out);
}

}  // namespace

std::vector<BaseRaycaster*> BaseRaycaster::All() {
  auto& enabled = Enabled();
  // Refs that have become null go first, so the returned pointers are all non-null.
  std::erase_if(enabled, [](const Ref<BaseRaycaster>& r) { return !r; });
  std::vector<BaseRaycaster*> out;
  for (const auto& r : enabled) out.push_back(r.get());
  return out;
}

void BaseRaycaster::OnEnable() { Enabled().emplace_back(this); }

void BaseRaycaster::OnDisable() {
  std::erase_if(Enabled(), [this](const Ref<BaseRaycaster>& r) { return !r || r.get() == this; });
}

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  return c ? c->eventCamera() : nullptr;
}

std::vector<Graphic*> GraphicRaycaster::GraphicsInOrder() const {
  std::vector<Graphic*> out;
  if (Canvas* c = canvas(); c && c->isActiveAndEnabled()) Collect(gameObject(), c, out);
  return out;
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) const {
  Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled()) return;
  Camera* cam = eventCamera();
  Vector3 viewForward = cam ? cam->transform()->rotation() * Vector3{0, 0, 1} : Vector3{0, 0, 1};
  std::vector<Graphic*> graphics = GraphicsInOrder();
  std::vector<RaycastResult> hits;
  // Signed, so that an empty list starts at -1 and the loop ends below 0.
  for (int depth = static_cast<int>(graphics.size()) - 1; depth >= 0; --depth) {
    Graphic* g = graphics[static_cast<std::size_t>(depth)];
    RectTransform* rt = g->rectTransform();
    if (!g->raycastTarget || !rt) continue;
    if (!RectTransformUtility::RectangleContainsScreenPoint(rt, data.position, cam)) continue;
    if (!CanvasGroup::BlocksRaycastsAt(g->gameObject()) || !g->IsRaycastLocationValid(data.position, cam)) continue;
    // A negative dot product means turned more than 90 degrees from the view direction; exactly
    // edge-on gives 0 and still passes.
    Vector3 facing = rt->rotation() * Vector3{0, 0, 1};
    if (ignoreReversedGraphics && Vector3::Dot(facing, viewForward) < 0) continue;
    RaycastResult r;
    r.gameObject = g->gameObject();
    r.module = this;
    r.depth = depth;
    r.sortingOrder = c->sortingOrder();
    r.renderOrder = c->renderOrder();
    r.screenPosition = data.position;
    // Depth along the view direction to the element's position, not the length of the pointer's
    // ray.
    r.distance = cam ? Vector3::Dot(rt->position() - cam->transform()->position(), viewForward) : 0;
    hits.push_back(r);
  }
  for (RaycastResult& r : hits) {
    // The index counts on from hits already there: with two in `results`, the first one here gets
    // 2.
    r.index = static_cast<int>(results.size());
    results.push_back(r);
  }
}

void GraphicRaycaster::Transfer(Fields& f) { f.Field("ignoreReversedGraphics", ignoreReversedGraphics); }

}  // namespace engine
