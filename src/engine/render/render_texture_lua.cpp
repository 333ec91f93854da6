// engine.RenderTexture and engine.ScreenCapture as scripts see them.
#include "engine/lua/bind.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen_capture.h"

namespace engine::lua {
namespace {

// A script that leaves out depth gets 24, the same default as Create's. Width, height and depth
// are bound with a getter alone, as a target's size is fixed once it is built; active takes a
// setter too.
const Registration<RenderTexture, Object> renderTexture("engine.RenderTexture", [](ClassBuilder<RenderTexture>& cls) {
  cls.Static("New", [](int width, int height, std::optional<int> depth) {
    return RenderTexture::Create(width, height, depth.value_or(24));
  })
      .StaticProperty("active", &RenderTexture::active, &RenderTexture::SetActive)
      .Property("width", &RenderTexture::width)
      .Property("height", &RenderTexture::height)
      .Property("depth", &RenderTexture::depth)
      .Method("Release", &RenderTexture::Release);
});

// The first call only queues a path for the end of the frame; the second reads the screen at once.
const Registration<ScreenCapture> screenCapture("engine.ScreenCapture", [](ClassBuilder<ScreenCapture>& cls) {
  cls.Static("CaptureScreenshot", &ScreenCapture::CaptureScreenshot)
      .Static("CaptureScreenshotAsTexture", &ScreenCapture::CaptureScreenshotAsTexture);
});

}  // namespace
}  // namespace engine::lua
