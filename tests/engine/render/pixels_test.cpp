// Texture pixels written, applied, encoded and read back from what the renderer drew.
#include <gtest/gtest.h>

#include "engine/asset/image_decode.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/image.h"
#include "render_fixture.h"
#include "support/world.h"

namespace engine {
namespace {

// No renderer is opened for these tests, so they cover what a texture does with its own pixels;
// the refusals checked in ReadingBackWithoutARendererIsRefusedAndLogged depend on that.
class TexturePixels : public quill::test::WorldTest {};

TEST_F(TexturePixels, WritesShowAfterApplyAndOutsideOnesAreIgnored) {
  Texture2D* tex = Texture2D::Create(4, 2, TextureFormat::RGBA32, false);
  const auto applied = tex->revision();
  tex->SetPixel(3, 1, {1, 0.5f, 0, 0.25f});
  // One step past each of the four sides. The first pair is spelt out so that the list's element
  // type can be deduced.
  for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, 2}, {0, -1}}) tex->SetPixel(x, y, Color::white());
  EXPECT_EQ(tex->revision(), applied) << "a renderer keeps its copy until Apply";
  tex->Apply();
  EXPECT_GT(tex->revision(), applied);
  // Channels round to the nearest byte: 0.5 * 255 = 127.5 gives 128 and 0.25 * 255 = 63.75 gives
  // 64, where cutting off would give 127 and 63.
  EXPECT_EQ(tex->GetPixel32(3, 1), Color32(255, 128, 0, 64));
  // Every pixel is searched because an unchecked write could land inside the texture: in rows of
  // 4, (4, 0) has the same index as (0, 1).
  int white = 0;
  for (Color32 c : tex->GetPixels32()) white += c == Color32(255, 255, 255, 255);
  EXPECT_EQ(white, 0);

  LogCapture log;
  // One short of the 8 pixels a 4 x 2 texture holds: the call logs an error and the pixel written
  // above stays.
  tex->SetPixels32(std::vector<Color32>(7));
  EXPECT_TRUE(log.Has(LogLevel::Error, "7 pixels")) << "a count that is not the texture's";
  EXPECT_EQ(tex->GetPixel32(3, 1), Color32(255, 128, 0, 64));
}

TEST_F(TexturePixels, PngKeepsEveryPixelAndJpegTheColoursNearly) {
  struct Case {
    TextureFormat format;
    bool jpeg;
    int tolerance;
  };
  for (const Case& c : {Case{TextureFormat::RGBA32, false, 0}, Case{TextureFormat::RGB24, false, 0},
                        Case{TextureFormat::RGBA32, true, 24}}) {
    // Quarters as large as JPEG's blocks of colour, so its edges stay sharp.
    constexpr int side = 32;
    Texture2D* tex = Texture2D::Create(side, side, c.format, false);
    // Red changes from left to right and green from bottom to top, so a mirrored or upside-down
    // picture fails. Encoding takes the pixels as SetPixel left them, with no Apply before it.
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) tex->SetPixel(x, y, {x < 16 ? 1.0f : 0.0f, y < 16 ? 1.0f : 0.0f, 0.5f, 0.5f});
    auto bytes = c.jpeg ? tex->EncodeToJPG(90) : tex->EncodeToPNG();
    std::string error;
    auto decoded = DecodeImage(bytes, error);
    ASSERT_TRUE(decoded) << error;
    ASSERT_EQ(decoded->width, side);
    ASSERT_EQ(decoded->height, side);
    // PNG is checked everywhere; JPEG blurs colour across edges, so in the quarters' middles.
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        // Leaves (8, 8), (24, 8), (8, 24) and (24, 24), one pixel in each quarter.
        if (c.jpeg && (x % 16 != 8 || y % 16 != 8)) continue;
        Color32 want = tex->GetPixel32(x, y);
        const std::uint8_t* got = &decoded->rgba[(y * side + x) * 4];
        EXPECT_NEAR(got[0], want.r, c.tolerance) << x << "," << y;
        EXPECT_NEAR(got[1], want.g, c.tolerance) << x << "," << y;
        EXPECT_NEAR(got[2], want.b, c.tolerance) << x << "," << y;
        EXPECT_EQ(got[3], c.jpeg ? 255 : want.a) << "JPEG has no alpha";
      }
  }
  // A texture without pixels encodes to no bytes at all.
  EXPECT_TRUE(Texture2D::Create(0, 0)->EncodeToPNG().empty());
}

TEST_F(TexturePixels, ReadingBackWithoutARendererIsRefusedAndLogged) {
  LogCapture log;
  Texture2D* tex = Texture2D::Create(4, 4);
  EXPECT_FALSE(tex->ReadPixels({0, 0, 4, 4}, 0, 0));
  EXPECT_TRUE(log.Has(LogLevel::Error, "no renderer is open"));
  // The refusal is logged during the call itself: no frame runs before the check.
  ScreenCapture::CaptureScreenshot("/tmp/never.png");
  EXPECT_TRUE(log.Has(LogLevel::Error, "'/tmp/never.png' is not written"));
  EXPECT_EQ(ScreenCapture::CaptureScreenshotAsTexture(), nullptr);
  GameObject* go = GameObject::Create("cam");
  EXPECT_FALSE(go->AddComponent<Camera>()->Render());
}

TEST_F(TexturePixels, ARenderTextureOfAnImpossibleSizeIsOnePixel) {
  LogCapture log;
  // Zero, negative and too large. The side that was valid, 10, becomes 1 as well, and each texture
  // logs one error.
  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {20000, 10}}) {
    RenderTexture* rt = RenderTexture::Create(w, h);
    EXPECT_EQ(rt->width(), 1);
    EXPECT_EQ(rt->height(), 1);
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "is out of range"), 3u);
}

// Runs with the headless renderer and the small screen that RenderTest opens.
class ReadBack : public RenderTest {};

// The screen: a camera's solid colour, and a red 20 x 10 block in its lower-left corner.
TEST_F(ReadBack, ReadPixelsCopiesTheRectangleAndLeavesOutWhatLiesOutside) {
  GameObject* camGo = GameObject::Create("cam");
  auto* cam = camGo->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = {0, 0, 1, 1};
  // Positions count from the canvas centre, so the block's centre at (-70, -55) puts it on columns
  // 0 to 19 and rows 0 to 9 of the screen.
  auto* block = Make<Image>(MakeCanvas()->gameObject(), "block", {20, 10}, {-kWidth / 2.0f + 10, -kHeight / 2.0f + 5});
  block->SetColor({1, 0, 0, 1});
  // The reads below all take their pixels from this one frame.
  PlayerLoop::Tick(1.0 / 60);

  struct Case {
    Rect source;
    int destX, destY;
    Color32 at00, at33;  // the texture's pixels (0, 0) and (3, 3) after the read
  };
  const Color32 clear{0, 0, 0, 0}, red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  // Texture pixel (x, y) gets screen pixel (source.x + x - destX, source.y + y - destY). In the
  // second case (3, 3) gets (21, 11), just past the block, so blue; in the last it gets (14 + 3 +
  // 4, 4 + 3 + 4), the same pixel.
  const Case cases[] = {
      {{0, 0, 4, 4}, 0, 0, red, red},
      {{18, 8, 4, 4}, 0, 0, red, blue},      // the block's upper-right corner
      {{-2, -2, 4, 4}, 0, 0, clear, red},    // left of and below the screen reads clear
      {{0, 0, 4, 4}, 2, 2, clear, red},      // placed at (2, 2): (0, 0) is not written
      {{14, 4, 8, 8}, -4, -4, red, blue},    // placed partly outside: (0, 0) gets (18, 8)
  };
  for (const Case& c : cases) {
    // A new texture for each case: pixels the read leaves out must still be clear, not hold an
    // earlier case's colours.
    Texture2D* tex = Texture2D::Create(4, 4);
    ASSERT_TRUE(tex->ReadPixels(c.source, c.destX, c.destY));
    EXPECT_EQ(tex->GetPixel32(0, 0), c.at00) << c.source.x << "," << c.source.y << " to " << c.destX;
    EXPECT_EQ(tex->GetPixel32(3, 3), c.at33) << c.source.x << "," << c.source.y << " to " << c.destX;
  }
  Texture2D* screen = ScreenCapture::CaptureScreenshotAsTexture();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->width(), kWidth);
  EXPECT_EQ(screen->GetPixel32(5, 5), red);
  EXPECT_EQ(screen->GetPixel32(kWidth - 1, kHeight - 1), blue);
}

}  // namespace
}  // namespace engine
