/*
 * Keeps a render target's size and remembers which target is active. The pixels sit in
 * RenderDevice under the object's instance ID, so Release, which the destructor also runs, only
 * has to pass that ID.
 */
#include "engine/render/render_texture.h"

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/ref.h"
#include "engine/render/render_device.h"

namespace engine {
namespace {

Ref<RenderTexture>& Active() {
  static Ref<RenderTexture> active;
  return active;
}

bool InRange(int width, int height) {
  if (width >= 1 && height >= 1 && width <= 16384 && height <= 16384) return true;
  Debug::LogError(fmt::format("RenderTexture: a size of {} x {} is out of range (1 to 16384)", width, height));
  return false;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth)
    : width_(1), height_(1), depth_(depth) {
  // A refused size leaves the 1 x 1 set above for both sides: 0 x 256 gives 1 x 1, not 1 x 256.
  if (!InRange(width, height)) return;
  width_ = width;
  height_ = height;
}

RenderTexture::~RenderTexture() { Release(); }

RenderTexture* RenderTexture::Create(int width, int height, int depth) {
  return RuntimeAssets().Create<RenderTexture>(width, height, depth);
}

RenderTexture* RenderTexture::active() { return Active().get(); }
void RenderTexture::SetActive(RenderTexture* target) { Active() = target; }

void RenderTexture::Release() { RenderDevice::ReleaseTarget(GetInstanceID()); }

}  // namespace engine
