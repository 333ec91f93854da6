#include "engine/render/render_device.h"

#include <algorithm>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "engine/render/camera.h"
#include "engine/render/detail/device_state.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen_capture.h"

namespace engine {

using render_detail::State;

namespace render_detail {

DeviceState& State() {
  static DeviceState state;
  return state;
}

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
      s.textures.erase(texture->GetInstanceID());
      return nullptr;
    }
    SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
  }
  // SDL wants the top row first; textures keep the bottom row first.
  std::vector<std::uint8_t> rgba = texture->GetRGBA();
  const std::size_t row = static_cast<std::size_t>(texture->width()) * 4;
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
  SDL_QueryTexture(copy, nullptr, nullptr, &w, &h);
  s.tintedPixels -= static_cast<std::size_t>(w) * h;
  SDL_DestroyTexture(copy);
}

}  // namespace

SDL_Texture* TintedFor(Texture2D* texture, SDL_Color tint) {
  if (tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255) return nullptr;
  DeviceState& s = State();
  // Copies are bounded in number and in memory (32 MB); past that, tints are drawn by SDL.
  constexpr std::size_t kMostCopies = 256, kMostPixels = 8u << 20;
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
  if (t.texture || !steady || s.tintedPixels + pixels > kMostPixels) return t.texture;
  // As SDL modulates: each channel times the tint's, over 255.
  std::vector<std::uint8_t> rgba = texture->GetRGBA();
  const int w = texture->width(), h = texture->height();
  const std::uint8_t mod[4] = {tint.r, tint.g, tint.b, tint.a};
  std::vector<std::uint8_t> flipped(rgba.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 4; ++x) {
      std::size_t from = static_cast<std::size_t>(h - 1 - y) * w * 4 + x;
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
  SDL_Texture* previous = SDL_GetRenderTarget(s.renderer);
  SDL_SetRenderTarget(s.renderer, t);
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 0);
  SDL_RenderClear(s.renderer);
  SDL_SetRenderTarget(s.renderer, previous);
  return t;
}

}  // namespace render_detail

namespace {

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

bool MakeSurfaceRenderer() {
  auto& s = State();
  s.surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(Screen::width(), 1), std::max(Screen::height(), 1), 32,
                                             SDL_PIXELFORMAT_RGBA32);
  s.renderer = s.surface ? SDL_CreateSoftwareRenderer(s.surface) : nullptr;
  if (!s.renderer) {
    Debug::LogError(std::string("renderer: cannot make the software renderer: ") + SDL_GetError());
    return false;
  }
  return true;
}

void DestroyRenderer() {
  auto& s = State();
  DropTextures();
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.surface) SDL_FreeSurface(s.surface);
  s.renderer = nullptr;
  s.surface = nullptr;
}

bool Started() {
  auto& s = State();
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
  Texture2D::SetPixelReader([](int x, int y, int w, int h, std::vector<std::uint8_t>& rgba) {
    return RenderDevice::ReadPixels(RenderTexture::active(), x, y, w, h, rgba);
  });
  s.hook = PlayerLoop::AddHook(PlayerLoop::Phase::Render, &RenderDevice::RenderFrame);
  return true;
}

// A headless screen follows the screen's size; a window's drawable size is the screen's.
void FitScreen() {
  auto& s = State();
  if (s.window) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(s.renderer, &w, &h) == 0 && w > 0 && h > 0 &&
        (w != Screen::width() || h != Screen::height()))
      Screen::SetResolution(w, h);
    return;
  }
  if (s.surface && s.surface->w == Screen::width() && s.surface->h == Screen::height()) return;
  DestroyRenderer();
  if (MakeSurfaceRenderer()) SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
}

const LoopTeardown forgetActiveTarget(PlayerLoop::Teardown::Made, [] { RenderTexture::SetActive(nullptr); });

}  // namespace

bool RenderDevice::OpenHeadless() {
  Close();
  return MakeSurfaceRenderer() && Started();
}

bool RenderDevice::OpenWindow(SDL_Window* window) {
  Close();
  auto& s = State();
  s.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!s.renderer) s.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!s.renderer) {
    Debug::LogError(std::string("renderer: cannot draw in the window: ") + SDL_GetError());
    return false;
  }
  s.window = window;
  FitScreen();
  return Started();
}

void RenderDevice::Close() {
  auto& s = State();
  if (s.hook) PlayerLoop::RemoveHook(s.hook);
  s.hook = 0;
  if (s.renderer) Texture2D::SetPixelReader(nullptr);
  DestroyRenderer();
  s.window = nullptr;
  ScreenCapture::DropPending();
}

bool RenderDevice::isOpen() { return State().renderer != nullptr; }
bool RenderDevice::windowed() { return State().window != nullptr; }

std::string RenderDevice::rendererName() {
  SDL_RendererInfo info;
  if (!State().renderer || SDL_GetRendererInfo(State().renderer, &info) != 0) return {};
  return info.name;
}

void RenderDevice::RenderFrame() {
  auto& s = State();
  if (!s.renderer) return;
  FitScreen();
  SDL_SetRenderTarget(s.renderer, nullptr);
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  for (Camera* camera : Camera::allCameras()) render_detail::DrawPass(camera);
  render_detail::DrawPass(nullptr);
  ScreenCapture::TakePending();
  DropDestroyedTextures();
  render_detail::DropUnusedTints();
  ++s.frame;
  if (s.window) SDL_RenderPresent(s.renderer);
}

bool RenderDevice::RenderCamera(const Camera& camera) {
  if (!isOpen()) {
    Debug::LogError("Camera.Render: no renderer is open");
    return false;
  }
  render_detail::DrawPass(&camera);
  return true;
}

bool RenderDevice::ReadPixels(RenderTexture* target, int x, int y, int width, int height,
                              std::vector<std::uint8_t>& rgba) {
  auto& s = State();
  if (!s.renderer) {
    Debug::LogError("ReadPixels: no renderer is open");
    return false;
  }
  rgba.assign(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * 4, 0);
  SDL_Texture* texture = target ? render_detail::TargetFor(*target) : nullptr;
  if (target && !texture) return false;
  SDL_Texture* previous = SDL_GetRenderTarget(s.renderer);
  SDL_SetRenderTarget(s.renderer, texture);
  int tw = 0, th = 0;
  SDL_GetRendererOutputSize(s.renderer, &tw, &th);
  // The part inside the target, in SDL's top-left coordinates.
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + width, tw), y1 = std::min(y + height, th);
  bool ok = true;
  if (x1 > x0 && y1 > y0) {
    int w = x1 - x0, h = y1 - y0;
    std::vector<std::uint8_t> part(static_cast<std::size_t>(w) * h * 4);
    SDL_Rect r{x0, th - y1, w, h};
    ok = SDL_RenderReadPixels(s.renderer, &r, SDL_PIXELFORMAT_RGBA32, part.data(), w * 4) == 0;
    if (!ok) Debug::LogError(std::string("ReadPixels: ") + SDL_GetError());
    for (int row = 0; ok && row < h; ++row) {
      // SDL's rows run top down; row `row` of the result counts from the bottom.
      const std::uint8_t* from = &part[static_cast<std::size_t>(h - 1 - row) * w * 4];
      std::copy_n(from, w * 4, &rgba[(static_cast<std::size_t>(y0 - y + row) * width + (x0 - x)) * 4]);
    }
  }
  SDL_SetRenderTarget(s.renderer, previous);
  return ok;
}

void RenderDevice::ReleaseTarget(int instanceId) {
  auto& targets = State().targets;
  auto it = targets.find(instanceId);
  if (it == targets.end()) return;
  SDL_DestroyTexture(it->second);
  targets.erase(it);
}

}  // namespace engine
