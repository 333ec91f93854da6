/*
 * Opens and closes the SDL renderer, draws each frame with it and reads pixels back. Opening
 * closes what was open, makes the renderer, then hooks RenderFrame into the player loop and gives
 * Texture2D its pixel reader; Close undoes these. All of it works on the single DeviceState, where
 * a null renderer means closed and a null window means headless.
 */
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

}  // namespace render_detail

namespace {

bool MakeSurfaceRenderer() {
  auto& s = State();
  // At least one pixel each way, so a screen without a size still gets a surface to draw on.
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
  // The order matters: SDL frees a renderer's textures along with it, so the copies must go first,
  // and the software renderer draws into the surface, so the surface goes last.
  render_detail::DropTextures();
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.surface) SDL_FreeSurface(s.surface);
  s.renderer = nullptr;
  s.surface = nullptr;
}

// The shared end of both ways of opening; it needs a live renderer. The hook's id is kept so that
// Close can remove it.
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
  // A software renderer is tied to its surface, so a new size means making both again. The copies
  // go too, and TextureFor uploads them anew when they are next drawn.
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
  // Set only once a renderer exists, so a failed opening does not count as windowed. FitScreen
  // needs it to take the window's size instead of making a surface.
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
  // The whole screen is cleared to opaque black first, so parts that no camera covers do not keep
  // the last frame.
  SDL_SetRenderTarget(s.renderer, nullptr);
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  for (Camera* camera : Camera::allCameras()) render_detail::DrawPass(camera);
  render_detail::DrawPass(nullptr);
  // Captures come after the overlay, to include it, and before the present, after which SDL no
  // longer guarantees the back buffer's contents.
  ScreenCapture::TakePending();
  render_detail::DropDestroyedTextures();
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
  // Everything starts as transparent black and only the part inside the target is copied over it,
  // so the outside reads clear. A negative size gives an empty result.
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
    // Flips the lower-left rectangle to SDL's origin: on a target 100 high, y 10 and height 20
    // give y1 30, so reading starts at row 70.
    SDL_Rect r{x0, th - y1, w, h};
    ok = SDL_RenderReadPixels(s.renderer, &r, SDL_PIXELFORMAT_RGBA32, part.data(), w * 4) == 0;
    if (!ok) Debug::LogError(std::string("ReadPixels: ") + SDL_GetError());
    for (int row = 0; ok && row < h; ++row) {
      // SDL's rows run top down; row `row` of the result counts from the bottom.
      const std::uint8_t* from = &part[static_cast<std::size_t>(h - 1 - row) * w * 4];
      // Shifts the part to its place in the request: with x -2 and width 5, x0 is 0, so each row's
      // pixels start at column 2 and the first two stay clear.
      std::copy_n(from, w * 4, &rgba[(static_cast<std::size_t>(y0 - y + row) * width + (x0 - x)) * 4]);
    }
  }
  // Put back even after a failed read, so that a read in the middle of drawing does not redirect
  // what follows.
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
