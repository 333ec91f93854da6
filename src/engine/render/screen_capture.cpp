/*
 * Turns the screen into PNG files or a texture. CaptureScreenshot only queues a path; TakePending,
 * run by the renderer once the frame is drawn, reads the pixels and writes them out, and
 * DropPending forgets the queue.
 */
#include "engine/render/screen_capture.h"

#include <vector>

#include "engine/app/application.h"
#include "engine/asset/image_encode.h"
#include "engine/log/log.h"
#include "engine/render/render_device.h"

namespace engine {
namespace {

std::vector<std::string>& Pending() {
  static std::vector<std::string> paths;
  return paths;
}

}  // namespace

void ScreenCapture::CaptureScreenshot(const std::string& path) {
  if (!RenderDevice::isOpen()) {
    Debug::LogError("ScreenCapture.CaptureScreenshot: no renderer is open; '" + path + "' is not written");
    return;
  }
  Pending().push_back(path);
}

Texture2D* ScreenCapture::CaptureScreenshotAsTexture() {
  std::vector<std::uint8_t> rgba;
  int w = Screen::width(), h = Screen::height();
  if (!RenderDevice::ReadPixels(nullptr, 0, 0, w, h, rgba)) return nullptr;
  Texture2D* tex = Texture2D::Create(w, h, TextureFormat::RGB24, false);
  DecodedImage image{w, h, std::move(rgba)};
  tex->LoadDecodedImage(image);
  return tex;
}

void ScreenCapture::TakePending() {
  // The queue is emptied before the read, so a failed read drops these requests instead of
  // retrying them next frame.
  auto paths = std::move(Pending());
  Pending().clear();
  if (paths.empty()) return;
  std::vector<std::uint8_t> rgba;
  int w = Screen::width(), h = Screen::height();
  if (!RenderDevice::ReadPixels(nullptr, 0, 0, w, h, rgba)) return;
  // Encoded once: three paths queued in one frame get the same PNG bytes.
  std::vector<std::uint8_t> png = EncodePNG(w, h, rgba);
  for (const std::string& path : paths)
    if (WriteFileAtomically(path, png)) Debug::Log("screenshot: " + path);
}

void ScreenCapture::DropPending() { Pending().clear(); }

}  // namespace engine
