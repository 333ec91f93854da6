// What the main camera shows once CameraScaler has fitted it: the design area's narrower side
// fills the screen, whatever the screen's shape.
#include <gtest/gtest.h>

#include "boot/camera_scaler.h"
#include "boot/main_camera.h"
#include "engine/app/application.h"
#include "engine/object/transform.h"
#include "engine/asset/sprite.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/sprite_renderer.h"
#include "support/world.h"

namespace {

class ScaledCamera : public quill::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
  }
  void TearDown() override {
    engine::RenderDevice::Close();
    engine::Screen::SetResolution(width_, height_);
    WorldTest::TearDown();
  }

 private:
  int width_ = 0, height_ = 0;
};

TEST_F(ScaledCamera, TheDesignWidthSpansAWideScreenAndTheDesignHeightATallOne) {
  struct Case {
    int width, height;
    bool widthFills;  // the design's 1334 units span the width, else its 750 the height
  };
  for (const Case& c : {Case{468, 216, true}, Case{667, 375, true}, Case{300, 400, false}}) {
    engine::PlayerLoop::Reset();
    engine::Screen::SetResolution(c.width, c.height);
    ASSERT_TRUE(engine::RenderDevice::OpenHeadless());
    engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
    camGo->transform()->SetPosition({0, 0, -10});
    auto* camera = camGo->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    camGo->AddComponent<MainCamera>();
    camGo->AddComponent<CameraScaler>();
    // A white bar as long as the design's side that should fill the screen, 10 units thick.
    auto* tex = engine::Texture2D::Create(1, 1);
    tex->SetPixel(0, 0, engine::Color::white());
    tex->Apply();
    auto* bar = engine::GameObject::Create("bar")->AddComponent<engine::SpriteRenderer>();
    bar->SetSprite(engine::Sprite::Create(tex, {0, 0, 1, 1}, {0.5f, 0.5f}, 1));
    bar->transform()->SetLocalScale(c.widthFills ? engine::Vector3{1334, 10, 1} : engine::Vector3{10, 750, 1});
    engine::PlayerLoop::Tick(1.0 / 60);  // the scaler fits after the frame
    engine::PlayerLoop::Tick(1.0 / 60);
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(engine::RenderDevice::ReadPixels(nullptr, 0, 0, c.width, c.height, rgba));
    auto white = [&](int x, int y) { return rgba[(static_cast<std::size_t>(y) * c.width + x) * 4] == 255; };
    const int mx = c.width / 2, my = c.height / 2;
    if (c.widthFills) {
      EXPECT_TRUE(white(0, my) && white(c.width - 1, my)) << c.width << "x" << c.height;
      EXPECT_FALSE(white(mx, 0) || white(mx, c.height - 1)) << c.width << "x" << c.height;
    } else {
      EXPECT_TRUE(white(mx, 0) && white(mx, c.height - 1)) << c.width << "x" << c.height;
      EXPECT_FALSE(white(0, my) || white(c.width - 1, my)) << c.width << "x" << c.height;
    }
  }
}

}  // namespace
