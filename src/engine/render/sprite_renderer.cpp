/*
 * Feeds the enabled sprite renderers to cameras. OnEnable and OnDisable keep a shared list; the
 * render source walks it for the camera it is given and adds a draw item for each renderer on a
 * layer the camera draws. The geometry comes from vertices(), which rebuilds its quad when the
 * sprite or a flip differs from the last build, and from the indices() that all sprites share.
 */
#include "engine/render/sprite_renderer.h"

#include <utility>
#include <vector>

#include "engine/object/fields.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"

namespace engine {
namespace {

// The enabled renderers in the order they were enabled; handles, so one freed without its
// OnDisable is skipped.
std::vector<Ref<SpriteRenderer>>& Enabled() {
  static std::vector<Ref<SpriteRenderer>> renderers;
  return renderers;
}

const RenderSource sprites([](const Camera* camera, DrawList& out) {
  if (!camera) return;
  auto& enabled = Enabled();
  std::erase_if(enabled, [](const Ref<SpriteRenderer>& r) { return !r; });
  for (const auto& ref : enabled) {
    SpriteRenderer* r = ref.get();
    GameObject* go = r->gameObject();
    // Layer 5 tests bit 1 << 5 = 32 of the mask. A sprite without a texture has no quad to draw.
    if (!(camera->cullingMask & (1 << go->layer)) || !r->sprite() || !r->sprite()->texture()) continue;
    DrawItem item;
    item.vertices = &r->vertices();
    item.indices = &SpriteRenderer::indices();
    item.localToWorld = go->transform()->localToWorldMatrix();
    item.texture = r->sprite()->texture();
    item.tint = r->color;
    item.sortingOrder = r->sortingOrder;
    item.sortPoint = go->transform()->position();
    out.Add(item);
  }
});

}  // namespace

const std::vector<int>& SpriteRenderer::indices() {
  static const std::vector<int> quad{0, 1, 2, 2, 3, 0};
  return quad;
}

const std::vector<UIVertex>& SpriteRenderer::vertices() {
  const Sprite* s = sprite_.get();
  // An empty quad never counts as up to date, so a sprite whose texture was not there is tried
  // again at the next call.
  if (s == built_ && flipX == builtFlipX_ && flipY == builtFlipY_ && !vertices_.empty()) return vertices_;
  built_ = s;
  builtFlipX_ = flipX;
  builtFlipY_ = flipY;
  vertices_.clear();
  Texture2D* tex = s ? s->texture() : nullptr;
  if (!tex || tex->width() == 0 || tex->height() == 0) return vertices_;
  Bounds b = s->bounds();
  Rect r = s->rect();
  float u0 = r.xMin() / tex->width(), u1 = r.xMax() / tex->width();
  float v0 = r.yMin() / tex->height(), v1 = r.yMax() / tex->height();
  // Flipping swaps only texture coordinates, the corners stay: a rect from x 32 to 64 in a 128
  // wide texture has u 0.25 to 0.5, flipped 0.5 to 0.25.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  Vector3 lo = b.min(), hi = b.max();
  vertices_ = {{{lo.x, lo.y, 0}, Color::white(), {u0, v0}},
               {{lo.x, hi.y, 0}, Color::white(), {u0, v1}},
               {{hi.x, hi.y, 0}, Color::white(), {u1, v1}},
               {{hi.x, lo.y, 0}, Color::white(), {u1, v0}}};
  return vertices_;
}

void SpriteRenderer::OnEnable() { Enabled().emplace_back(this); }

void SpriteRenderer::OnDisable() {
  std::erase_if(Enabled(), [this](const Ref<SpriteRenderer>& r) { return !r || r.get() == this; });
}

void SpriteRenderer::Transfer(Fields& f) {
  f.Field("sprite", sprite_);
  f.Field("color", color);
  f.Field("flipX", flipX);
  f.Field("flipY", flipY);
  f.Field("sortingOrder", sortingOrder);
}

}  // namespace engine
