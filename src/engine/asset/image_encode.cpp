/*
 * Encodes bottom-up RGBA pixels as PNG or JPEG and replaces files on disk by way of a temporary
 * one. Both encoders check the size first, collect the library's output through Append and turn
 * the rows over on the way: PNG by stepping backwards through memory, JPEG while copying into an
 * RGB buffer.
 */
#include "engine/asset/image_encode.h"

#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/log/log.h"

namespace engine {
namespace {

// stb may call this several times for one picture, so each piece goes at the end.
void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// A 2 x 3 picture needs exactly 24 bytes. The cast comes first so that the product is computed in
// size_t, not int.
bool Matches(int width, int height, const std::vector<std::uint8_t>& rgba) {
  return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
}

// stb writes rows from the pointer it is given; the last row in memory is the picture's top.
const std::uint8_t* TopRow(int width, int height, const std::vector<std::uint8_t>& rgba) {
  return rgba.data() + static_cast<std::size_t>(height - 1) * width * 4;
}

}  // namespace

std::vector<std::uint8_t> EncodePNG(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> out;
  if (!Matches(width, height, rgba)) return out;
  // The negative stride walks upwards from the last row: for 2 x 3 pixels the rows start at bytes
  // 16, 8 and 0.
  stbi_write_png_to_func(&Append, &out, width, height, 4, TopRow(width, height, rgba), -width * 4);
  return out;
}

std::vector<std::uint8_t> EncodeJPG(int width, int height, const std::vector<std::uint8_t>& rgba, int quality) {
  std::vector<std::uint8_t> out;
  if (!Matches(width, height, rgba)) return out;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* from = &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
      // Copies r, g and b and leaves the fourth byte, alpha, behind.
      std::copy_n(from, 3, &rgb[(static_cast<std::size_t>(y) * width + x) * 3]);
    }
  stbi_write_jpg_to_func(&Append, &out, width, height, 3, rgb.data(), std::clamp(quality, 1, 100));
  return out;
}

bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  namespace fs = std::filesystem;
  fs::path target(path);
  fs::path temp = target;
  // The suffix goes after the whole name, so "a.png" becomes "a.png.tmp" in the same folder, and
  // the rename stays within one directory.
  temp += ".tmp";
  {
    // The inner scope closes the stream before the rename; Windows can refuse to rename a file
    // that is still open.
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      Debug::LogError("cannot write '" + temp.string() + "'");
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    Debug::LogError("cannot rename '" + temp.string() + "' to '" + path + "': " + ec.message());
    // The message is logged first because this call overwrites ec.
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
