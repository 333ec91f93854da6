#pragma once
// A picture a camera draws into instead of the screen. Its pixels live with the renderer (see
// render_device.h) and are read back with `Texture2D::ReadPixels` while it is the active target.
//
//   auto* rt = engine::RenderTexture::Create(256, 256, 24);
//   camera->SetTargetTexture(rt);
//   camera->Render();
#include "engine/asset/asset.h"

namespace engine {

class RenderTexture final : public Asset {
 public:
  // Sides outside 1..16384 are logged and give a 1 x 1 target.
  RenderTexture(int width, int height, int depth);
  ~RenderTexture() override;
  // A new target owned by the runtime store.
  static RenderTexture* Create(int width, int height, int depth = 24);

  int width() const { return width_; }
  int height() const { return height_; }
  // Bits of depth buffer asked for; the renderer sorts instead of testing depth.
  int depth() const { return depth_; }

  // The target `Texture2D::ReadPixels` reads; null reads the screen.
  static RenderTexture* active();
  static void SetActive(RenderTexture* target);

  // Frees the renderer's pixels; the next draw starts a clear target.
  void Release();

 private:
  int width_;
  int height_;
  int depth_;
};

}  // namespace engine
