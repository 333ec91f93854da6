/*
 * Encodes raw RGBA pixels as PNG bytes in memory: SolidPng fills a buffer with one repeated colour
 * and hands it to Png, which collects what stb writes in a vector.
 */
#include "support/pictures.h"

#include <stb_image_write.h>

namespace quill::test {

std::vector<std::uint8_t> Png(int width, int height, const std::vector<std::uint8_t>& rgbaTopDown) {
  std::vector<std::uint8_t> out;
  // The lambda captures nothing, so it converts to the plain function pointer stb takes; `out`
  // reaches it through the context pointer.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<const std::uint8_t*>(data);
        auto* sink = static_cast<std::vector<std::uint8_t>*>(context);
        sink->insert(sink->end(), bytes, bytes + size);
      },
      &out, width, height, 4, rgbaTopDown.data(), width * 4);
  return out;
}

std::vector<std::uint8_t> SolidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a) {
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b, a});
  return Png(width, height, pixels);
}

}  // namespace quill::test
