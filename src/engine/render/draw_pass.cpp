// One pass of the renderer: what the sources give a camera (or the screen overlay), sorted,
// projected to the target's pixels and handed to SDL as triangles, one call per run of items
// that share a texture and a clip rectangle.
#include <algorithm>
#include <cmath>

#include "engine/app/application.h"
#include "engine/object/transform.h"
#include "engine/render/camera.h"
#include "engine/render/detail/device_state.h"

namespace engine::render_detail {
namespace {

// Maps world points to the target's pixels (lower-left origin); `z` is the distance along the
// camera's view, for clipping at its planes.
struct Projection {
  bool overlay = true;
  bool orthographic = true;
  Matrix4x4 worldToCamera;
  // Half the view's size: world units for an orthographic camera, the size at distance 1 for a
  // perspective one, which Apply then multiplies by the point's distance.
  float halfWidth = 1, halfHeight = 1;
  float left = 0, bottom = 0, width = 0, height = 0;
  float nearPlane = 0, farPlane = 0;
  int targetHeight = 0;

  // Goes from world to camera space, then to -1..1 across the view, then to pixels. With
  // halfHeight 5, orthographic, bottom 0 and height 1080, a point 2.5 above the axis has ny 0.5
  // and lands at 1.5 * 0.5 * 1080 = 810.
  Vector3 Apply(Vector3 world) const {
    if (overlay) return {world.x, world.y, 0};
    Vector3 c = worldToCamera.MultiplyPoint(world);
    float scale = orthographic ? 1.0f : c.z;
    // A point level with or behind a perspective camera cannot be divided by its distance. Its z
    // is still returned, so that Visible can reject it against the near plane.
    if (scale <= 0) return {0, 0, c.z};
    float nx = c.x / (halfWidth * scale), ny = c.y / (halfHeight * scale);
    return {left + (nx + 1) * 0.5f * width, bottom + (ny + 1) * 0.5f * height, c.z};
  }
  bool Visible(float z) const { return overlay || (z >= nearPlane && z <= farPlane); }
};

Projection ProjectionFor(const Camera& camera) {
  Projection p;
  p.overlay = false;
  p.orthographic = camera.orthographic;
  const Transform* t = camera.transform();
  // The scale is fixed at 1, so scaling the camera's object, or a parent of it, does not zoom the
  // view.
  p.worldToCamera = Matrix4x4::TRS(t->position(), t->rotation(), {1, 1, 1}).inverse();
  // For a field of view of 60 degrees this is tan(30 degrees), about 0.577: the view reaches that
  // far above the axis at distance 1.
  p.halfHeight = camera.orthographic ? camera.orthographicSize
                                     : std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
  p.halfWidth = p.halfHeight * camera.aspect();
  p.left = std::clamp(camera.rect.x, 0.0f, 1.0f) * camera.targetWidth();
  p.bottom = std::clamp(camera.rect.y, 0.0f, 1.0f) * camera.targetHeight();
  p.width = static_cast<float>(camera.pixelWidth());
  p.height = static_cast<float>(camera.pixelHeight());
  p.nearPlane = camera.nearClipPlane;
  p.farPlane = camera.farClipPlane;
  p.targetHeight = camera.targetHeight();
  return p;
}

// Without an overlap the result is an empty rectangle at the origin; Flush and Append test for a
// positive size and draw nothing then.
SDL_Rect Intersect(SDL_Rect a, SDL_Rect b) {
  SDL_Rect out;
  if (!SDL_IntersectRect(&a, &b, &out)) return {0, 0, 0, 0};
  return out;
}

// The item's clip rectangle in SDL's pixels (top-left origin), within `view`.
SDL_Rect ClipOf(const DrawItem& item, const Projection& p, SDL_Rect view) {
  if (!item.clip) return view;
  Vector3 a = p.Apply(item.clip->min), b = p.Apply(item.clip->max);
  // Taking min and max lets the two corners come in either order. The flip turns the upper edge
  // into SDL's top: on a target 600 high, edges at 100 and 300 give top 600 - 300 = 300 and height
  // 200.
  int x0 = static_cast<int>(std::lround(std::min(a.x, b.x))), x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
  int y0 = static_cast<int>(std::lround(std::min(a.y, b.y))), y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
  return Intersect(view, {x0, p.targetHeight - y1, x1 - x0, y1 - y0});
}

// Clamps before scaling, so a colour pushed above 1 saturates instead of wrapping round; 0.5 gives
// 127.5, rounded to 128.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// The batch is emptied even when the clip hides it; otherwise its triangles would be drawn later
// with the next item's texture and clip.
void Flush(DeviceState& s, SDL_Texture* texture, SDL_Rect clip) {
  if (s.indices.empty()) return;
  if (clip.w > 0 && clip.h > 0) {
    SDL_RenderSetClipRect(s.renderer, &clip);
    SDL_RenderGeometry(s.renderer, texture, s.vertices.data(), static_cast<int>(s.vertices.size()), s.indices.data(),
                       static_cast<int>(s.indices.size()));
  }
  s.vertices.clear();
  s.indices.clear();
}

// A quad of the UI's pattern (corners lower-left, upper-left, upper-right, lower-right) that
// lands on the target as an upright rectangle, in one colour, over an upright part of its
// texture: SDL blits it, much faster than it fills two triangles.
bool IsUprightQuad(const SDL_Vertex* v) {
  auto same = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
  auto sameColor = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  // The vertices are already in SDL's y-down space, so the upper-left corner v[1] has a smaller y
  // than v[0]. The strict position tests turn away mirrored and zero-size quads, which a plain
  // blit could not show correctly.
  return same(v[0].position.x, v[1].position.x) && same(v[2].position.x, v[3].position.x) &&
         same(v[0].position.y, v[3].position.y) && same(v[1].position.y, v[2].position.y) &&
         v[0].position.x < v[2].position.x && v[1].position.y < v[0].position.y &&
         same(v[0].tex_coord.x, v[1].tex_coord.x) && same(v[2].tex_coord.x, v[3].tex_coord.x) &&
         same(v[0].tex_coord.y, v[3].tex_coord.y) && same(v[1].tex_coord.y, v[2].tex_coord.y) &&
         v[0].tex_coord.x <= v[2].tex_coord.x && v[1].tex_coord.y <= v[0].tex_coord.y && sameColor(v[0].color, v[1].color) &&
         sameColor(v[0].color, v[2].color) && sameColor(v[0].color, v[3].color);
}

void Blit(SDL_Renderer* r, Texture2D* source, SDL_Texture* texture, const SDL_Vertex* v) {
  // Rounded by edge, as the triangles' pixel centres would fill it; SDL itself would cut off.
  auto px = [](float v) { return static_cast<int>(std::lround(v)); };
  // Both edges are rounded and the size is their difference, so neighbours sharing an edge neither
  // gap nor overlap: edges 10.4 and 20.6 give 10 and 21, width 11, and the next quad starts at 21.
  SDL_Rect to{px(v[1].position.x), px(v[1].position.y), px(v[2].position.x) - px(v[1].position.x),
              px(v[0].position.y) - px(v[1].position.y)};
  if (to.w <= 0 || to.h <= 0) return;
  const SDL_Color c = v[0].color;
  if (!texture) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r, &to);
    return;
  }
  // Texture coordinates become whole texels: on a texture 64 wide, 0.25 to 0.75 selects columns 16
  // to 48.
  const int texW = source->width(), texH = source->height();
  int x0 = static_cast<int>(std::lround(v[1].tex_coord.x * texW)), x1 = static_cast<int>(std::lround(v[2].tex_coord.x * texW));
  int y0 = static_cast<int>(std::lround(v[1].tex_coord.y * texH)), y1 = static_cast<int>(std::lround(v[0].tex_coord.y * texH));
  if (x1 <= x0 || y1 <= y0) return;
  SDL_Rect from{x0, y0, x1 - x0, y1 - y0};
  // A tint that stays is drawn from a tinted copy: SDL's plain blend is much faster than its
  // blend with a tint.
  if (SDL_Texture* tinted = TintedFor(source, c)) {
    SDL_RenderCopy(r, tinted, &from, &to);
    return;
  }
  // The tint stays set on the SDL texture, so it is written before each such copy.
  // SDL_RenderGeometry ignores it and takes the vertex colours, so batched triangles are
  // unaffected.
  SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(texture, c.a);
  SDL_RenderCopy(r, texture, &from, &to);
}

// Quad 1 must have the indices 4, 5, 6, 6, 7, 4: two triangles sharing the diagonal from
// lower-left to upper-right. The caller ensures that six indices exist for `quad`.
bool QuadPattern(const std::vector<int>& idx, std::size_t quad) {
  const int b = static_cast<int>(quad * 4);
  const int* i = &idx[quad * 6];
  return i[0] == b && i[1] == b + 1 && i[2] == b + 2 && i[3] == b + 2 && i[4] == b + 3 && i[5] == b;
}

// Draws the item: upright quads at once (after what the batch holds), the other triangles into
// the batch. A triangle with a corner outside the view's depth is left out.
void Append(DeviceState& s, const DrawItem& item, const Projection& p, SDL_Texture* texture, SDL_Rect clip) {
  // The scratch arrays live in the device state so that their storage is reused from item to item;
  // they hold one entry per vertex, in the mesh's order.
  const auto& verts = *item.vertices;
  const auto& idx = *item.indices;
  auto& projected = s.projected;
  auto& depth = s.depths;
  projected.clear();
  depth.clear();
  for (const UIVertex& v : verts) {
    Vector3 at = p.Apply(item.localToWorld.MultiplyPoint(v.position));
    depth.push_back(at.z);
    SDL_Vertex out;
    out.position = {at.x, static_cast<float>(p.targetHeight) - at.y};
    out.color = {Byte(v.color.r * item.tint.r), Byte(v.color.g * item.tint.g), Byte(v.color.b * item.tint.b),
                 Byte(v.color.a * item.tint.a)};
    // Textures reach SDL top row first.
    out.tex_coord = {v.uv0.x, 1 - v.uv0.y};
    projected.push_back(out);
  }
  const int count = static_cast<int>(verts.size());
  // Skips a triangle with an index outside the mesh, which would read past the scratch arrays.
  // Corners are copied for each triangle, so the batch's indices simply count up and items can be
  // joined without renumbering.
  auto triangle = [&](int a, int b, int c) {
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) return;
    if (!p.Visible(depth[a]) || !p.Visible(depth[b]) || !p.Visible(depth[c])) return;
    const int base = static_cast<int>(s.vertices.size());
    s.vertices.insert(s.vertices.end(), {projected[a], projected[b], projected[c]});
    s.indices.insert(s.indices.end(), {base, base + 1, base + 2});
  };
  // Quads need six indices for every four vertices: 8 vertices go with exactly 12 indices. Any
  // other mesh takes the plain triangle loop at the end.
  const bool quads = count % 4 == 0 && idx.size() == static_cast<std::size_t>(count) / 4 * 6;
  for (std::size_t q = 0; quads && q < idx.size() / 6; ++q) {
    const SDL_Vertex* v = &projected[q * 4];
    if (!QuadPattern(idx, q)) {
      for (std::size_t k = q * 6; k < q * 6 + 6; k += 3) triangle(idx[k], idx[k + 1], idx[k + 2]);
    } else if (IsUprightQuad(v) && p.Visible(depth[q * 4])) {
      // What is batched so far must reach the target before the blit, or earlier triangles would
      // cover this quad. DrawPass has already switched the batch to this item's texture and clip,
      // so these arguments fit what it holds.
      Flush(s, texture, clip);
      if (clip.w > 0 && clip.h > 0) {
        SDL_RenderSetClipRect(s.renderer, &clip);
        Blit(s.renderer, item.texture, texture, v);
      }
    } else if (v[0].position.x != v[2].position.x || v[0].position.y != v[2].position.y) {
      for (std::size_t k = q * 6; k < q * 6 + 6; k += 3) triangle(idx[k], idx[k + 1], idx[k + 2]);
    }
  }
  if (!quads)
    for (std::size_t k = 0; k + 2 < idx.size(); k += 3) triangle(idx[k], idx[k + 1], idx[k + 2]);
}

}  // namespace

void DrawPass(const Camera* camera) {
  DeviceState& s = State();
  SDL_Texture* target = nullptr;
  if (camera && camera->targetTexture()) {
    // When the texture's pixels cannot be had, the camera is skipped before the render target
    // changes, so its picture does not land on the screen instead.
    target = TargetFor(*camera->targetTexture());
    if (!target) return;
  }
  SDL_SetRenderTarget(s.renderer, target);
  Projection p;
  SDL_Rect view{0, 0, Screen::width(), Screen::height()};
  // The overlay needs only this height, for the y flip; the projection's defaults already pass
  // world x and y through as pixels.
  p.targetHeight = Screen::height();
  if (camera) {
    p = ProjectionFor(*camera);
    view = {static_cast<int>(std::lround(p.left)),
            static_cast<int>(std::lround(p.targetHeight - p.bottom - p.height)), static_cast<int>(p.width),
            static_cast<int>(p.height)};
    if (view.w <= 0 || view.h <= 0) return;
    if (camera->clearFlags == CameraClearFlags::Skybox || camera->clearFlags == CameraClearFlags::SolidColor) {
      const Color& bg = camera->backgroundColor;
      // A clip left from before would cut the fill. Blending is off so that the background's alpha
      // is stored as it is, and only `view` is filled, leaving the parts of the target that other
      // cameras draw to.
      SDL_RenderSetClipRect(s.renderer, nullptr);
      SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(s.renderer, Byte(bg.r), Byte(bg.g), Byte(bg.b), Byte(bg.a));
      SDL_RenderFillRect(s.renderer, &view);
    }
  }
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);

  s.list.Clear();
  for (const DrawSource& source : RenderSource::all()) source(camera, s.list);
  auto& items = s.list.items();
  // Only cameras sort; the overlay keeps the order in which the sources added their items.
  if (camera) {
    std::vector<float> distance;
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      order[i] = i;
      distance.push_back(p.worldToCamera.MultiplyPoint(items[i].sortPoint).z);
    }
    // Indices are sorted, not items, so that `distance` still matches by position. Within one
    // sorting order an item at distance 9 comes before one at 4, and the stable sort keeps ties as
    // they were added.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      if (items[a].sortingOrder != items[b].sortingOrder) return items[a].sortingOrder < items[b].sortingOrder;
      return distance[a] > distance[b];
    });
    std::vector<DrawItem> sorted;
    sorted.reserve(items.size());
    for (std::size_t i : order) sorted.push_back(items[i]);
    items.swap(sorted);
  }

  SDL_Texture* batchTexture = nullptr;
  SDL_Rect batchClip = view;
  for (const DrawItem& item : items) {
    if (!item.vertices || !item.indices || item.vertices->empty()) continue;
    SDL_Texture* texture = TextureFor(item.texture);
    // An item that names a texture but gets no copy is skipped; going on would draw it as a plain
    // coloured shape.
    if (item.texture && !texture) continue;
    SDL_Rect clip = ClipOf(item, p, view);
    // Items sharing texture and clip stay in one SDL call: textures A, A, B make two batches,
    // while A, B, A make three, since drawing order comes first. The first flush may find nothing
    // batched and returns at once.
    if (texture != batchTexture || !SDL_RectEquals(&clip, &batchClip)) {
      Flush(s, batchTexture, batchClip);
      batchTexture = texture;
      batchClip = clip;
    }
    Append(s, item, p, texture, clip);
  }
  // The last run has no following item to flush it.
  Flush(s, batchTexture, batchClip);
  SDL_RenderSetClipRect(s.renderer, nullptr);
  SDL_SetRenderTarget(s.renderer, nullptr);
}

}  // namespace engine::render_detail
