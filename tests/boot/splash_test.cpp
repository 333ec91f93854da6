/*
 * Runs the boot sequence frame by frame with a temporary folder as the package, and checks what
 * the launcher shows and when it moves on to "init". Pictures are read asynchronously, so the
 * tests tick until a condition holds, with a frame limit that turns a hang into a failure. The
 * later tests cover the optional pictures held by BuilderHelper and the arithmetic by which
 * CameraScaler fits the design area to a screen.
 */
#include <gtest/gtest.h>

#include "boot/boot.h"
#include "boot/camera_scaler.h"
#include "boot/launcher.h"
#include "boot/main_camera.h"
#include "core/settings/builder_helper.h"
#include "engine/app/application.h"
#include "engine/asset/sprite.h"
#include "engine/loop/time.h"
#include "engine/object/rect_transform.h"
#include "engine/scene/scene_manager.h"
#include "support/pictures.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace {

class Splash : public quill::test::WorldTest {
 protected:
  quill::test::TempDir package;
  void SetUp() override {
    WorldTest::SetUp();
    engine::Application::SetFolders(package.str(), package.str() + "/p", package.str() + "/c", package.str());
  }
  // Only the size matters to the tests; the colour is arbitrary.
  void WritePng(const std::string& name, int w, int h) {
    auto png = quill::test::SolidPng(w, h, 10, 20, 30);
    package.Write(name, std::string(png.begin(), png.end()));
  }
  // Null means that the object or its Image is absent, which is also the state after the splash
  // scene has gone.
  static engine::Image* SplashImage() {
    engine::GameObject* go = engine::GameObject::FindInScenes("Canvas/LauncherImg");
    return go ? go->GetComponent<engine::Image>() : nullptr;
  }
};

TEST_F(Splash, ShowsTheLogoAtItsNativeSizeFadesInWaitsThenLoadsInit) {
  WritePng("launcher.png", 40, 24);
  // The wait runs on scaled time, so another scale would shift the total checked below.
  engine::Time::SetTimeScale(1);
  ASSERT_TRUE(Boot::Start());
  engine::Image* image = SplashImage();
  ASSERT_NE(image, nullptr);
  Frames(1, 0.1);  // Start: alpha 0 at once, the read is on its way
  EXPECT_FLOAT_EQ(image->color().a, 0);
  ASSERT_TRUE(TickUntil([&] { return image->sprite() != nullptr; }, 30, 0.1));
  engine::Sprite* sprite = image->sprite();
  EXPECT_EQ(sprite->rect().width, 40);  // the decoded size replaced 1334 x 750
  EXPECT_EQ(sprite->rect().height, 24);
  EXPECT_EQ(sprite->pivot(), engine::Vector2(0, 0));
  EXPECT_EQ(image->rectTransform()->sizeDelta(), engine::Vector2(40, 24));
  // Half a second into the fade the alpha must lie strictly between its ends; six more frames
  // complete it.
  Frames(5, 0.1);
  EXPECT_GT(image->color().a, 0.2f);
  EXPECT_LT(image->color().a, 1.0f);
  Frames(6, 0.1);
  EXPECT_FLOAT_EQ(image->color().a, 1.0f);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "splash");
  // waitTime 3 s of scaled time, then the asynchronous load of "init".
  ASSERT_TRUE(TickUntil([] { return engine::SceneManager::GetActiveScene()->name() == "init"; }, 40, 0.1));
  // The fade and the 3 s wait overlap. The fade is still unfinished after 0.6 s, so running them
  // one after the other would take at least 3.6 s, outside the tolerance.
  EXPECT_NEAR(engine::Time::time(), 3.2, 0.25);
  EXPECT_NE(BuilderHelper::Instance(), nullptr);
  EXPECT_EQ(engine::GameObject::FindInScenes("Launcher"), nullptr);
}

TEST_F(Splash, WithoutAPictureTheSplashStillMovesOn) {
  ASSERT_TRUE(Boot::Start());
  // The limit is 60 frames of 0.1 s, or 6 s, which leaves room for the 3 s wait.
  ASSERT_TRUE(TickUntil([] { return engine::SceneManager::GetActiveScene()->name() == "init"; }, 60, 0.1));
  EXPECT_EQ(SplashImage(), nullptr);
}

TEST_F(Splash, LogoAndLoginBackgroundWithAndWithoutTheirFiles) {
  WritePng("logo.png", 16, 8);
  auto* settings = engine::GameObject::Create("BuilderHelper")->AddComponent<BuilderHelper>();
  int calls = 0;
  settings->GetLogo([&] { ++calls; });
  settings->GetLoginBG([&] { ++calls; });
  // Both callbacks must run although only logo.png exists; a missing picture just leaves its
  // sprite unset.
  ASSERT_TRUE(TickUntil([&] { return calls == 2; }, 60));
  ASSERT_TRUE(settings->logoSprite);
  EXPECT_EQ(settings->logoSprite->texture()->width(), 16);
  EXPECT_EQ(settings->logoSprite->pivot(), engine::Vector2(0, 0));
  EXPECT_FALSE(settings->loginBGSprite);
}

TEST_F(Splash, CameraScalerFitsTheDesignAreaByMode) {
  struct Case {
    CameraScaler::ScaleMode mode;
    int w, h;
    double ratio, orthographicSize;
  };
  // The ratio is design side / screen side - 1, and the orthographic size is half the visible
  // height. Auto takes the smaller quotient: at 2340 x 1080 the width gives 0.570 and the height
  // 0.694, so the ratio is -0.430 and the size 667 * 1080 / 2340 = 307.8. At 1024 x 768 the height
  // wins with 0.977 against 1.303, and the size is 375.
  const Case cases[] = {
      {CameraScaler::ScaleMode::Auto, 2340, 1080, 1334.0 / 2340 - 1, 0.5 * 1334 * 1080 / 2340},
      {CameraScaler::ScaleMode::Auto, 1024, 768, 750.0 / 768 - 1, 0.5 * 750},  // height is the tighter side
      {CameraScaler::ScaleMode::baseOnWidth, 1024, 768, 1334.0 / 1024 - 1, 0.5 * 1334.0 * 768 / 1024},
      {CameraScaler::ScaleMode::baseOnHeight, 2340, 1080, 750.0 / 1080 - 1, 0.5 * 750},
  };
  for (const Case& c : cases) {
    engine::Screen::SetResolution(c.w, c.h);
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    auto* camera = go->AddComponent<engine::Camera>();
    camera->orthographic = true;
    go->AddComponent<MainCamera>();
    auto* scaler = go->AddComponent<CameraScaler>();
    scaler->scaleMode = c.mode;
    EXPECT_EQ(MainCamera::mainCamera.get(), camera);
    // The mode must be set before this frame, in which the scaler does its fitting.
    Frames(1);
    EXPECT_NEAR(scaler->finalRatio, c.ratio, 1e-5);
    EXPECT_NEAR(camera->orthographicSize, c.orthographicSize, 1e-3);
    engine::Object::DestroyImmediate(go);
  }
}

}  // namespace
