#pragma once
// A picture of the package folder (logo, login background, splash) as a sprite: the bytes are
// decoded into a texture created at the given size (32-bit colour with alpha, no mip levels;
// the decoded picture's own size replaces it), and the sprite covers the whole texture with its
// pivot at the lower-left corner.
#include "core/bytes.h"

namespace engine {
class Sprite;
}

namespace Quill {

// Null when there are no bytes or they do not decode (logged); the texture then goes again.
engine::Sprite* PackagePicture(const Bytes& bytes, int createdWidth, int createdHeight);

}  // namespace Quill
