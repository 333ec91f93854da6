#pragma once
// A world drawn headless on a small screen, with pictures made in code to draw.
#include <gtest/gtest.h>

#include <string>

#include "../ui_fixture.h"
#include "engine/asset/sprite.h"
#include "engine/asset/texture2d.h"
#include "engine/render/render_device.h"
#include "picture_check.h"

namespace engine {

class RenderTest : public UiTest {
 protected:
  static constexpr int kWidth = 160, kHeight = 120;

  void SetUp() override {
    UiTest::SetUp();
    Screen::SetResolution(kWidth, kHeight);
    ASSERT_TRUE(RenderDevice::OpenHeadless());
  }
  void TearDown() override {
    RenderDevice::Close();
    UiTest::TearDown();
  }
  // A texture of `side` squares per side in two colours, the lower-left square `a`.
  static Texture2D* Checker(int size, int squares, Color a, Color b) {
    Texture2D* tex = Texture2D::Create(size, size, TextureFormat::RGBA32, false);
    const int cell = size / squares;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) tex->SetPixel(x, y, ((x / cell + y / cell) % 2 == 0) ? a : b);
    tex->Apply();
    return tex;
  }
  static Sprite* SpriteOf(Texture2D* tex, float pixelsPerUnit = 100) {
    return Sprite::Create(tex, {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())}, {0.5f, 0.5f},
                          pixelsPerUnit);
  }
  static quill::test::Picture Draw() {
    PlayerLoop::Tick(1.0 / 60);
    return quill::test::ScreenPicture();
  }
  // The drawn pixel at (x, y) from the lower-left corner.
  static Color32 At(const quill::test::Picture& p, int x, int y) {
    const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
    return {px[0], px[1], px[2], px[3]};
  }
};

}  // namespace engine
