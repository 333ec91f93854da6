/*
 * Makes sprites over part of a texture and works out their size in world units. Create refuses a
 * bad texture, rect or scale before the private constructor runs, which lets bounds divide by
 * pixelsPerUnit_ without a check.
 */
#include "engine/asset/sprite.h"

#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace engine {

Sprite::Sprite(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit)
    : texture_(texture), rect_(rect), pivot_(pivot), pixelsPerUnit_(pixelsPerUnit) {}

Sprite* Sprite::Create(Texture2D* texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
  if (!texture || texture->destroyed()) {
    Debug::LogError("Sprite.Create: no texture");
    return nullptr;
  }
  // Written so that NaN fails every test.
  bool inside = rect.x >= 0 && rect.y >= 0 && rect.width > 0 && rect.height > 0 &&
                rect.xMax() <= texture->width() && rect.yMax() <= texture->height();
  if (!inside) {
    Debug::LogError(fmt::format("Sprite.Create: the rect ({}, {}, {}, {}) does not lie inside the texture '{}' of {} x {}",
                                rect.x, rect.y, rect.width, rect.height, texture->name(), texture->width(),
                                texture->height()));
    return nullptr;
  }
  // The negated comparison also catches NaN; an infinite scale would shrink the bounds to nothing.
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
    Debug::LogError(fmt::format("Sprite.Create: pixelsPerUnit must be positive, not {}", pixelsPerUnit));
    return nullptr;
  }
  auto* sprite = RuntimeAssets().Adopt(std::unique_ptr<Sprite>(new Sprite(texture, rect, pivot, pixelsPerUnit)));
  return static_cast<Sprite*>(sprite);
}

Bounds Sprite::bounds() const {
  Vector2 size = rect_.size() / pixelsPerUnit_;
  // The centre is measured from the pivot. A 200 x 100 rect at 100 pixels per unit has size (2,
  // 1), so pivot (0, 0) puts the centre at (1, 0.5) and pivot (0.5, 0.5) puts it at the origin.
  Vector2 center = Vector2::Scale(size, Vector2{0.5f, 0.5f} - pivot_);
  return Bounds(Vector3(center), Vector3(size));
}

}  // namespace engine
