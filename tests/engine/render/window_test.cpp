// The desktop window under SDL's dummy video driver (or the display SDL_VIDEODRIVER names, as
// under Xvfb): it opens, draws frames, takes a click to a button, saves a screenshot and quits
// when closed; a resize reaches the screen and the canvas.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "../ui_fixture.h"
#include "engine/asset/image_decode.h"
#include "engine/device/input.h"
#include "engine/device/window.h"
#include "engine/render/render_device.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

class WindowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Screen::SetResolution(320, 240);
    ASSERT_TRUE(Window::Open("window test", 320, 240)) << SDL_GetError();
  }
  void TearDown() override {
    Window::Close();
    Application::ResetQuit();
    UiTest::TearDown();
  }
  // A mouse button event at (x, y) from the window's top-left corner, as SDL reports one.
  static void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(Window::handle());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
};

TEST_F(WindowTest, OpensDrawsTakesAClickSavesAScreenshotFollowsAResizeAndQuitsWhenClosed) {
  Canvas* canvas = MakeCanvas();
  canvas->gameObject()->AddComponent<GraphicRaycaster>();
  GameObject::Create("events")->AddComponent<EventSystem>();
  // The button sits in the upper-left quarter, so a click that came in upside down would miss.
  auto* image = Make<Image>(canvas->gameObject(), "button", {100, 60}, {-80, 60});
  image->SetColor({0.2f, 0.4f, 0.9f, 1});
  auto* button = image->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });

  Frames(60);
  EXPECT_TRUE(RenderDevice::isOpen());
  EXPECT_TRUE(RenderDevice::windowed());
  EXPECT_FALSE(RenderDevice::rendererName().empty());

  // The button's centre is at (80, 180) from the lower left: (80, 60) from the top.
  PushMouse(SDL_MOUSEBUTTONDOWN, 80, 60);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(clicks, 0) << "a click needs the release";
  PushMouse(SDL_MOUSEBUTTONUP, 80, 60);
  Frames(2);
  EXPECT_EQ(clicks, 1);
  PushMouse(SDL_MOUSEBUTTONDOWN, 80, 180);  // below the button
  PushMouse(SDL_MOUSEBUTTONUP, 80, 180);
  Frames(2);
  EXPECT_EQ(clicks, 1);

  quill::test::TempDir dir;
  const std::string shot = dir.str() + "/window.png";
  ScreenCapture::CaptureScreenshot(shot);
  Frames(1);
  std::ifstream file(shot, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string error;
  auto picture = DecodeImage(bytes, error);
  ASSERT_TRUE(picture) << error;
  ASSERT_EQ(picture->width, 320);
  ASSERT_EQ(picture->height, 240);
  const std::uint8_t* centre = &picture->rgba[(180 * 320 + 80) * 4];
  EXPECT_NEAR(centre[2], 0.9 * 255, 40) << "the button's blue, however its transition tints it";
  const std::uint8_t* below = &picture->rgba[(60 * 320 + 80) * 4];
  EXPECT_LT(below[2], 20) << "the screen's black under no canvas graphic";

  // A resized window resizes the screen, and the canvas follows.
  SDL_SetWindowSize(Window::handle(), 400, 300);
  Frames(2);
  EXPECT_EQ(Screen::width(), 400);
  EXPECT_EQ(Screen::height(), 300);
  EXPECT_EQ(static_cast<RectTransform*>(canvas->transform())->rect().size(), (Vector2{400, 300}));

  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.windowID = SDL_GetWindowID(Window::handle());
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  ASSERT_EQ(SDL_PushEvent(&close), 1);
  EXPECT_FALSE(Application::quitRequested());
  Frames(1);
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_EQ(Application::exitCode(), 0);
}

TEST_F(WindowTest, TypedTextReachesTheInputFieldAClickFocused) {
  Canvas* canvas = MakeCanvas();
  canvas->gameObject()->AddComponent<GraphicRaycaster>();
  GameObject::Create("events")->AddComponent<EventSystem>();
  auto* image = Make<Image>(canvas->gameObject(), "field", {200, 40});
  auto* field = image->gameObject()->AddComponent<InputField>();
  field->SetTextComponent(Make<Text>(image->gameObject(), "text", {200, 40}));
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
  auto typed = [&](const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(Window::handle());
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    push(e);
  };
  typed("ignored");  // nothing is focused yet
  Frames(1);
  PushMouse(SDL_MOUSEBUTTONDOWN, 160, 120);
  PushMouse(SDL_MOUSEBUTTONUP, 160, 120);
  Frames(2);
  ASSERT_TRUE(field->isFocused());
  typed("hi!");
  SDL_Event backspace{};
  backspace.type = SDL_KEYDOWN;
  backspace.key.keysym.sym = SDLK_BACKSPACE;
  push(backspace);
  Frames(1);
  EXPECT_EQ(field->text(), "hi");
  EXPECT_TRUE(Input::GetKey("backspace")) << "held: no key-up came";
}

}  // namespace
}  // namespace engine
