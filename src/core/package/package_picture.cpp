/*
 * Decodes image bytes into a texture and wraps that in a sprite, giving null when either input or
 * decoding fails.
 */
#include "core/package/package_picture.h"

#include "engine/asset/sprite.h"
#include "engine/asset/texture2d.h"

namespace Quill {

engine::Sprite* PackagePicture(const Bytes& bytes, int createdWidth, int createdHeight) {
  if (bytes.empty()) return nullptr;
  engine::Texture2D* texture =
      engine::Texture2D::Create(createdWidth, createdHeight, engine::TextureFormat::RGBA32, false);
  if (!texture->LoadImage(bytes)) {
    // No sprite refers to the texture yet, so it is destroyed here instead of being left behind.
    engine::Object::DestroyImmediate(texture);
    return nullptr;
  }
  // The size is read back after LoadImage, because it can differ from the created one.
  return engine::Sprite::Create(
      texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())}, {0, 0});
}

}  // namespace Quill
