/*
 * Checks how a camera derives its pixel size and aspect from the screen and its viewport
 * rectangle, and which camera Camera::main() picks as cameras are disabled, deactivated and
 * destroyed. The screen size is shared by the whole process, so the fixture saves it before each
 * test and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "support/world.h"

namespace engine {
namespace {

class CameraTest : public quill::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    width_ = Screen::width();
    height_ = Screen::height();
  }
  void TearDown() override {
    Screen::SetResolution(width_, height_);
    WorldTest::TearDown();
  }
  static Camera* MakeCamera(const char* name, const char* tag) {
    GameObject* go = GameObject::Create(name);
    go->tag = tag;
    return go->AddComponent<Camera>();
  }

 private:
  int width_ = 0, height_ = 0;
};

TEST_F(CameraTest, PixelSizeFollowsTheScreenAndTheViewportRect) {
  Screen::SetResolution(2340, 1080);
  Camera* camera = MakeCamera("cam", "Untagged");
  EXPECT_EQ(camera->pixelWidth(), 2340);
  EXPECT_EQ(camera->pixelHeight(), 1080);
  EXPECT_FLOAT_EQ(camera->aspect(), 2340.0f / 1080.0f);
  struct Case {
    Rect rect;
    int width, height;
  };
  // The rectangle is cut to the screen before it is scaled. In the second case x runs from 0.75 to
  // 1.25 and keeps 0.25 * 2340 = 585, and y keeps 0.5 * 1080 = 540; the third lies wholly to the
  // right, so its width is 0.
  const Case cases[] = {
      {{0, 0, 0.5f, 1}, 1170, 1080},
      {{0.75f, 0.5f, 0.5f, 1}, 585, 540},  // only the part on the screen counts
      {{1.5f, 0, 1, 1}, 0, 1080},
  };
  for (const Case& c : cases) {
    camera->rect = c.rect;
    EXPECT_EQ(camera->pixelWidth(), c.width);
    EXPECT_EQ(camera->pixelHeight(), c.height);
  }
  // With no height the aspect is defined as 0 instead of a division by zero.
  camera->rect = {0, 0, 1, 0};
  EXPECT_EQ(camera->aspect(), 0);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  MakeCamera("ui", "Untagged");
  Camera* first = MakeCamera("first", "MainCamera");
  Camera* second = MakeCamera("second", "MainCamera");
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  first->SetEnabled(true);
  EXPECT_EQ(Camera::main(), second);  // re-enabled cameras queue behind
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), first);
  // The second camera's object is still inactive, so destroying the first leaves no candidate.
  Object::DestroyImmediate(first->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine
