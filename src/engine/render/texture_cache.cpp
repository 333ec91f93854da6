// The renderer's copies of textures: uploads kept until the texture changes, render targets,
// and tinted copies for tints that stay.
#include <algorithm>

#include "engine/log/log.h"
#include "engine/render/detail/device_state.h"
#include "engine/render/render_texture.h"

namespace engine::render_detail {

// Gives the uploaded copy of a texture, which stays owned by the cache, or null for an empty
// texture or a failed creation. A new revision of the same size is uploaded into the existing SDL
// texture; a new size or another source needs a new one, as an SDL texture's size is fixed.
SDL_Texture* TextureFor(Texture2D* texture) {
  if (!texture || texture->width() == 0 || texture->height() == 0) return nullptr;
  DeviceState& s = State();
  Uploaded& up = s.textures[texture->GetInstanceID()];
  if (up.texture && up.source.get() == texture && up.revision == texture->revision() && up.width == texture->width() &&
      up.height == texture->height())
    return up.texture;
  if (up.texture && (up.width != texture->width() || up.height != texture->height() || up.source.get() != texture)) {
    SDL_DestroyTexture(up.texture);
    up.texture = nullptr;
  }
  if (!up.texture) {
    up.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture->width(),
                                   texture->height());
    if (!up.texture) {
      Debug::LogError(std::string("renderer: cannot make a texture for '") + texture->name() + "': " + SDL_GetError());
      // The lookup above already inserted an entry; without this an empty one would stay behind.
      s.textures.erase(texture->GetInstanceID());
      return nullptr;
    }
    SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
  }
  // SDL wants the top row first; textures keep the bottom row first.
  std::vector<std::uint8_t> rgba = texture->GetRGBA();
  const std::size_t row = static_cast<std::size_t>(texture->width()) * 4;
  // Rows are swapped in pairs from the outside in: with 5 rows, 0 with 4 and 1 with 3, while row 2
  // stays.
  for (int y = 0, h = texture->height(); y < h / 2; ++y)
    std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row, rgba.begin() + (h - 1 - y) * row);
  SDL_UpdateTexture(up.texture, nullptr, rgba.data(), static_cast<int>(row));
  up.source = texture;
  up.revision = texture->revision();
  up.width = texture->width();
  up.height = texture->height();
  return up.texture;
}

namespace {

void DropCopy(DeviceState& s, SDL_Texture* copy) {
  if (!copy) return;
  int w = 0, h = 0;
  // The size comes from the copy itself, since the source texture may be resized or gone by now,
  // and must be asked before the copy is destroyed.
  SDL_QueryTexture(copy, nullptr, nullptr, &w, &h);
  s.tintedPixels -= static_cast<std::size_t>(w) * h;
  SDL_DestroyTexture(copy);
}

}  // namespace

// Returns a ready-tinted copy, or null when there is none to use. The first request only notes the
// pair; the copy is built when another follows in the same frame or the next. Noted in frame 10, a
// request in frame 11 builds it, but one in 13 finds 10 < 12 and only restarts the wait.
SDL_Texture* TintedFor(Texture2D* texture, SDL_Color tint) {
  if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) return nullptr;
  DeviceState& s = State();
  // Copies are bounded in number and in memory (32 MB); past that, tints are drawn by SDL.
  constexpr std::size_t kMostCopies = 256, kMostPixels = 8u << 20;
  // Red is widened first, as 255 << 24 does not fit a signed int. Red 255, green 128, blue 0,
  // alpha 255 packs to 0xFF8000FF.
  const std::uint32_t packed = static_cast<std::uint32_t>(tint.r) << 24 | tint.g << 16 | tint.b << 8 | tint.a;
  auto key = std::make_pair(texture->GetInstanceID(), packed);
  auto it = s.tinted.find(key);
  if (it == s.tinted.end()) {
    if (s.tinted.size() < kMostCopies) s.tinted[key] = {texture, texture->revision(), nullptr, s.frame};
    return nullptr;
  }
  Tinted& t = it->second;
  const std::size_t pixels = static_cast<std::size_t>(texture->width()) * texture->height();
  if (t.source.get() != texture || t.revision != texture->revision()) {
    DropCopy(s, t.texture);
    t = {texture, texture->revision(), nullptr, s.frame};
    return nullptr;
  }
  const bool steady = t.lastFrame >= s.frame - 1;
  t.lastFrame = s.frame;
  // A copy that exists is returned even past the limit; otherwise this returns null. Eight 1024 x
  // 1024 copies fill the 8,388,608 pixels exactly, and a ninth is refused.
  if (t.texture || !steady || s.tintedPixels + pixels > kMostPixels) return t.texture;
  // As SDL modulates: each channel times the tint's, over 255.
  std::vector<std::uint8_t> rgba = texture->GetRGBA();
  const int w = texture->width(), h = texture->height();
  const std::uint8_t mod[4] = {tint.r, tint.g, tint.b, tint.a};
  std::vector<std::uint8_t> flipped(rgba.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 4; ++x) {
      std::size_t from = static_cast<std::size_t>(h - 1 - y) * w * 4 + x;
      // The division truncates: 200 under a tint of 128 gives 25600 / 255 = 100.
      flipped[static_cast<std::size_t>(y) * w * 4 + x] = static_cast<std::uint8_t>(rgba[from] * mod[x % 4] / 255);
    }
  t.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t.texture) return nullptr;
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  SDL_UpdateTexture(t.texture, nullptr, flipped.data(), w * 4);
  s.tintedPixels += pixels;
  return t.texture;
}

void DropUnusedTints() {
  DeviceState& s = State();
  std::erase_if(s.tinted, [&](auto& entry) {
    const Tinted& t = entry.second;
    // At frame 10, entries last used in 8, 9 or 10 stay. Older entries that never got a copy go
    // too, which frees places under the limit of 256.
    if (t.source && t.lastFrame >= s.frame - 2) return false;
    DropCopy(s, t.texture);
    return true;
  });
}

SDL_Texture* TargetFor(const RenderTexture& target) {
  DeviceState& s = State();
  SDL_Texture*& t = s.targets[target.GetInstanceID()];
  if (t) return t;
  t = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, target.width(), target.height());
  if (!t) {
    Debug::LogError(std::string("renderer: cannot make the render texture '") + target.name() + "': " + SDL_GetError());
    s.targets.erase(target.GetInstanceID());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  // A new target's pixels are undefined until cleared. The caller may be in the middle of drawing
  // elsewhere, so its target is put back afterwards.
  SDL_Texture* previous = SDL_GetRenderTarget(s.renderer);
  SDL_SetRenderTarget(s.renderer, t);
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 0);
  SDL_RenderClear(s.renderer);
  SDL_SetRenderTarget(s.renderer, previous);
  return t;
}

void DropTextures() {
  auto& s = State();
  for (auto& [id, up] : s.textures) SDL_DestroyTexture(up.texture);
  for (auto& [id, t] : s.targets) SDL_DestroyTexture(t);
  for (auto& [key, t] : s.tinted)
    if (t.texture) SDL_DestroyTexture(t.texture);
  s.textures.clear();
  s.targets.clear();
  s.tinted.clear();
  s.tintedPixels = 0;
}

void DropDestroyedTextures() {
  auto& textures = State().textures;
  std::erase_if(textures, [](auto& entry) {
    if (entry.second.source) return false;
    SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

}  // namespace engine::render_detail
