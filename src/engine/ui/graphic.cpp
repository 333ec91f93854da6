/*
 * Base of the drawable UI elements: keeps a cached mesh and rebuilds it only when something it
 * depends on has changed. Setters and OnEnable mark the vertices dirty, and RebuildAll visits the
 * enabled graphics and lets each decide whether to refill its mesh.
 */
#include "engine/ui/graphic.h"

#include <vector>

#include "engine/object/fields.h"
#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

namespace engine {
namespace {

// The enabled graphics; a graphic knows its own slot, so leaving costs no search.
std::vector<Graphic*>& Enabled() {
  static std::vector<Graphic*> graphics;
  return graphics;
}

}  // namespace

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

void Graphic::SetColor(Color color) {
  if (color == color_) return;
  color_ = color;
  SetVerticesDirty();
}

void Graphic::SetMaterial(Material* material) {
  material_ = material;
  SetVerticesDirty();
}

// The nearest enabled canvas wins, starting with the object itself; disabled ones are passed over.
Canvas* Graphic::canvas() const {
  for (GameObject* go = gameObject(); go; go = go->parent())
    for (Canvas* c : go->GetComponents<Canvas>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

float Graphic::inheritedAlpha() const { return CanvasGroup::AlphaAt(gameObject()); }

bool Graphic::Rebuild() {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  // The rectangle is compared as well, so a resize rebuilds the mesh without anyone marking it
  // dirty.
  if (!verticesDirty_ && r == builtRect_ && !MeshOutOfDate()) return false;
  builtRect_ = r;
  // Cleared before the mesh is filled, so a change made during OnPopulateMesh marks it dirty for
  // the next pass.
  verticesDirty_ = false;
  mesh_.Clear();
  OnPopulateMesh(mesh_);
  ++rebuildCount_;
  return true;
}

void Graphic::RebuildAll() {
  // Index loop: a rebuild may enable or disable other elements.
  auto& list = Enabled();
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->Rebuild();
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  RectTransform* rt = rectTransform();
  if (rt) AddQuad(vh, rt->rect(), {0, 0, 1, 1});
}

void Graphic::AddQuad(VertexHelper& vh, Rect r, Rect uv) const {
  vh.AddUIVertexQuad({UIVertex{{r.xMin(), r.yMin(), 0}, color_, {uv.xMin(), uv.yMin()}},
                      UIVertex{{r.xMin(), r.yMax(), 0}, color_, {uv.xMin(), uv.yMax()}},
                      UIVertex{{r.xMax(), r.yMax(), 0}, color_, {uv.xMax(), uv.yMax()}},
                      UIVertex{{r.xMax(), r.yMin(), 0}, color_, {uv.xMax(), uv.yMin()}}});
}

void Graphic::OnEnable() {
  auto& list = Enabled();
  list.push_back(this);
  // Stored as index plus one, which leaves 0 to mean "not in the list".
  enabledSlot_ = list.size();
  SetVerticesDirty();
}

void Graphic::OnDisable() {
  auto& list = Enabled();
  // Makes a call without a matching OnEnable harmless.
  if (enabledSlot_ == 0 || enabledSlot_ > list.size() || list[enabledSlot_ - 1] != this) return;
  Graphic* last = list.back();
  // The last graphic fills the gap: with slots 1 to 3 taken, disabling slot 1 moves the third
  // there and shortens the list to two. Order is not kept.
  list[enabledSlot_ - 1] = last;
  last->enabledSlot_ = enabledSlot_;
  list.pop_back();
  // Must come last, because `last` may be this same graphic.
  enabledSlot_ = 0;
}

void Graphic::Transfer(Fields& f) {
  f.Field("color", color_);
  f.Field("material", material_);
  f.Field("raycastTarget", raycastTarget);
  // Loading writes the fields directly, past the setters that would mark the mesh dirty.
  if (f.reading()) SetVerticesDirty();
}

void MaskableGraphic::Transfer(Fields& f) {
  Graphic::Transfer(f);
  f.Field("maskable", maskable);
}

}  // namespace engine
