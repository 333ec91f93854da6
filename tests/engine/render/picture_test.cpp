// Fixture scenes drawn headless and compared with reference pictures; each also checks a few
// pixels against what its colours make, so a wrong reference cannot hide a wrong picture.
#include <gtest/gtest.h>

#include "engine/object/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/text.h"
#include "render_fixture.h"

namespace engine {
namespace {

// The software renderer gives the same picture every run; the room is for its rounding of
// blended colours, which grows with each layer blended (the colour checks below).
constexpr int kTolerance = 2;
constexpr int kBlendTolerance = 4;

class Pictures : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    canvas_ = MakeCanvas();
    // A white page under everything, so alpha shows.
    Make<Image>(canvas_->gameObject(), "page", {kWidth, kHeight});
  }
  GameObject* root() { return canvas_->gameObject(); }
  Canvas* canvas_ = nullptr;
};

bool Near(Color32 a, Color32 b, int tolerance = kTolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult Shows(Color32 actual, Color expected) {
  Color32 want(static_cast<std::uint8_t>(std::lround(expected.r * 255)), static_cast<std::uint8_t>(std::lround(expected.g * 255)),
               static_cast<std::uint8_t>(std::lround(expected.b * 255)));
  if (Near(actual, want, kBlendTolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "drawn (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                       << "), expected (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
}

TEST_F(Pictures, ATintMultipliesTheTexture) {
  const Color light{1, 1, 1, 1}, dark{0.5f, 0.5f, 0.5f, 1};
  Sprite* checker = SpriteOf(Checker(40, 4, light, dark));
  const Color tints[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0.4f, 0.6f, 1, 1}};
  for (int i = 0; i < 3; ++i) {
    auto* image = Make<Image>(root(), "tinted", {40, 40}, {-50.0f + 50 * i, 0});
    image->SetSprite(checker);
    image->SetColor(tints[i]);
  }
  // The first frame tints as SDL draws; from the second, a tint that stays is drawn from a
  // tinted copy of the texture. Both give the same picture.
  auto picture = Draw();
  EXPECT_TRUE(quill::test::MatchesReference(picture, "tint", kTolerance));
  Draw();
  EXPECT_TRUE(quill::test::MatchesReference(Draw(), "tint", kTolerance)) << "from the tinted copies";
  // The lower-left square of each image is the light one.
  for (int i = 0; i < 3; ++i) {
    int left = kWidth / 2 - 70 + 50 * i, bottom = kHeight / 2 - 20;
    EXPECT_TRUE(Shows(At(picture, left + 3, bottom + 3), tints[i])) << i;
    EXPECT_TRUE(Shows(At(picture, left + 13, bottom + 3), tints[i] * 0.5f)) << i;
  }
}

TEST_F(Pictures, AlphaBlendsOverWhatIsBelowCanvasGroupsFadeAndMaterialsTint) {
  auto* red = Make<Image>(root(), "red", {80, 60}, {-20, 0});
  red->SetColor({1, 0, 0, 0.5f});
  auto* group = MakeRect(root(), "group", {80, 60}, {20, 0})->gameObject();
  group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  auto* blue = Make<Image>(group, "blue", {80, 60});
  blue->SetColor({0, 0, 1, 1});
  // A material's colour multiplies the graphic's: yellow through half-grey at half alpha.
  Material* grey = Material::Create("UI/Default");
  grey->SetMainColor({0.5f, 0.5f, 0.5f, 0.5f});
  auto* tinted = Make<Image>(root(), "material", {20, 20}, {-60, 40});
  tinted->SetColor({1, 1, 0, 1});
  tinted->SetMaterial(grey);
  auto picture = Draw();
  EXPECT_TRUE(quill::test::MatchesReference(picture, "alpha", kTolerance));
  const int cx = kWidth / 2, cy = kHeight / 2;
  EXPECT_TRUE(Shows(At(picture, cx - 50, cy), {1, 0.5f, 0.5f}));   // red alone over white
  EXPECT_TRUE(Shows(At(picture, cx + 50, cy), {0.5f, 0.5f, 1}));   // blue alone, faded by its group
  EXPECT_TRUE(Shows(At(picture, cx, cy), {0.5f, 0.25f, 0.75f}));   // blue over red over white
  EXPECT_TRUE(Shows(At(picture, cx - 60, cy + 40), {0.75f, 0.75f, 0.5f}));  // (0.5, 0.5, 0) over white at 0.5
}

TEST_F(Pictures, FilledImagesShowTheFilledPart) {
  struct Case {
    Image::FillMethod method;
    float amount;
    float x;
  };
  const Case cases[] = {{Image::FillMethod::Radial360, 0.25f, -50},
                        {Image::FillMethod::Radial360, 0.75f, 0},
                        {Image::FillMethod::Horizontal, 0.5f, 50}};
  for (const Case& c : cases) {
    auto* image = Make<Image>(root(), "filled", {40, 40}, {c.x, 0});
    image->SetColor({0.1f, 0.3f, 0.8f, 1});
    image->type = Image::Type::Filled;
    image->fillMethod = c.method;
    image->fillOrigin = c.method == Image::FillMethod::Radial360 ? 2 : 0;  // radial from the top
    image->SetFillAmount(c.amount);
  }
  auto picture = Draw();
  EXPECT_TRUE(quill::test::MatchesReference(picture, "fill", kTolerance));
  const int cy = kHeight / 2, left = kWidth / 2 + 50 - 20;
  EXPECT_TRUE(Shows(At(picture, left + 5, cy), {0.1f, 0.3f, 0.8f}));  // horizontal: the left half shows
  EXPECT_TRUE(Shows(At(picture, left + 35, cy), {1, 1, 1}));
  // A quarter clockwise from the top fills the upper right; the upper left stays empty.
  EXPECT_TRUE(Shows(At(picture, kWidth / 2 - 50 + 10, cy + 10), {0.1f, 0.3f, 0.8f}));
  EXPECT_TRUE(Shows(At(picture, kWidth / 2 - 50 - 10, cy + 10), {1, 1, 1}));
}

TEST_F(Pictures, ARectMaskClipsMaskableGraphicsBelowIt) {
  GameObject* mask = MakeRect(root(), "mask", {60, 40})->gameObject();
  mask->AddComponent<RectMask2D>();
  auto* clipped = Make<Image>(mask, "clipped", {100, 100});
  clipped->SetColor({1, 0, 0, 1});
  auto* free = Make<Image>(mask, "free", {10, 100}, {40, 0});
  free->SetColor({0, 0, 1, 1});
  free->maskable = false;
  // A canvas nested below the mask is clipped by it as well.
  Canvas* nested = MakeRect(mask, "nested", {60, 40})->gameObject()->AddComponent<Canvas>();
  auto* inNested = Make<Image>(nested->gameObject(), "in nested", {20, 100}, {-20, 0});
  inNested->SetColor({0, 0.6f, 0, 1});
  auto picture = Draw();
  EXPECT_TRUE(quill::test::MatchesReference(picture, "mask", kTolerance));
  EXPECT_TRUE(Shows(At(picture, kWidth / 2 - 20, kHeight / 2 + 15), {0, 0.6f, 0}));
  EXPECT_TRUE(Shows(At(picture, kWidth / 2 - 20, kHeight / 2 + 25), {1, 1, 1})) << "the nested canvas is clipped";
  const int cx = kWidth / 2, cy = kHeight / 2;
  EXPECT_TRUE(Shows(At(picture, cx, cy), {1, 0, 0}));
  EXPECT_TRUE(Shows(At(picture, cx - 35, cy), {1, 1, 1}));  // beyond the mask's left edge
  EXPECT_TRUE(Shows(At(picture, cx, cy + 25), {1, 1, 1}));  // above it
  EXPECT_TRUE(Shows(At(picture, cx + 40, cy + 45), {0, 0, 1}));  // not maskable: drawn whole
}

TEST_F(Pictures, TextDrawsItsGlyphsInItsColour) {
  auto* label = Make<Text>(root(), "label", {150, 40});
  label->SetText("Quill 你好");
  label->SetFontSize(24);
  label->SetAlignment(TextAnchor::MiddleCenter);
  label->SetColor({0, 0, 0, 1});
  auto picture = Draw();
  EXPECT_TRUE(quill::test::MatchesReference(picture, "text", kTolerance));
  int dark = 0, outside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      Color32 c = At(picture, x, y);
      if (c.r > 100) continue;
      bool inLabel = std::abs(x - kWidth / 2) < 75 && std::abs(y - kHeight / 2) < 20;
      (inLabel ? dark : outside)++;
    }
  EXPECT_GT(dark, 150);
  EXPECT_EQ(outside, 0);
}

TEST_F(Pictures, ACameraDrawsIntoARenderTextureThatReadsBack) {
  GameObject* camGo = GameObject::Create("rtcam");
  camGo->transform()->SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 1;
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = {0, 0.5f, 0, 1};
  auto* target = RenderTexture::Create(64, 64);
  cam->SetTargetTexture(target);
  GameObject* spriteGo = GameObject::Create("sprite");
  auto* sprite = spriteGo->AddComponent<SpriteRenderer>();
  sprite->SetSprite(SpriteOf(Checker(100, 2, {1, 1, 0, 1}, {1, 0, 1, 1})));  // one world unit wide
  // Drawn once, read back, then shown by an image on the screen.
  cam->SetEnabled(false);
  ASSERT_TRUE(cam->Render());
  Texture2D* copy = Texture2D::Create(64, 64, TextureFormat::RGB24, false);
  RenderTexture::SetActive(target);
  ASSERT_TRUE(copy->ReadPixels({0, 0, 64, 64}, 0, 0));
  RenderTexture::SetActive(nullptr);
  copy->Apply();
  auto* raw = Make<RawImage>(root(), "copy", {64, 64});
  raw->SetTexture(copy);
  // The view is 2 units tall: the sprite covers the middle half, its lower-left square yellow.
  EXPECT_TRUE(Shows(copy->GetPixel32(4, 4), {0, 0.5f, 0}));
  EXPECT_TRUE(Shows(copy->GetPixel32(20, 20), {1, 1, 0}));
  EXPECT_TRUE(Shows(copy->GetPixel32(40, 20), {1, 0, 1}));
  auto picture = Draw();
  EXPECT_TRUE(quill::test::MatchesReference(picture, "render_texture", kTolerance));
  EXPECT_TRUE(Shows(At(picture, kWidth / 2 - 12, kHeight / 2 - 12), {1, 1, 0}));
}

TEST_F(Pictures, TwoCamerasShowOnlyTheLayersOfTheirCullingMasks) {
  canvas_->gameObject()->SetActive(false);
  struct View {
    const char* name;
    bool orthographic;
    float depth;
    Rect rect;
    int layer;
    Color background, sprite;
  };
  const View views[] = {{"left", true, 0, {0, 0, 0.5f, 1}, 8, {0, 0, 0.3f, 1}, {1, 0, 0, 1}},
                        {"right", false, 1, {0.5f, 0, 0.5f, 1}, 9, {0, 0.3f, 0, 1}, {0, 1, 0, 1}}};
  Sprite* white = SpriteOf(Checker(100, 1, {1, 1, 1, 1}, {1, 1, 1, 1}));
  for (const View& v : views) {
    GameObject* camGo = GameObject::Create(v.name);
    camGo->transform()->SetPosition({0, 0, -5});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = v.orthographic;
    cam->orthographicSize = 2;
    cam->fieldOfView = 45;
    cam->depth = v.depth;
    cam->rect = v.rect;
    cam->cullingMask = 1 << v.layer;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = v.background;
    GameObject* spriteGo = GameObject::Create(std::string(v.name) + " sprite");
    spriteGo->layer = v.layer;
    auto* sprite = spriteGo->AddComponent<SpriteRenderer>();
    sprite->SetSprite(white);
    sprite->color = v.sprite;
  }
  auto picture = Draw();
  EXPECT_TRUE(quill::test::MatchesReference(picture, "two_cameras", kTolerance));
  // Each half shows its own sprite in its middle and its own background at its edge.
  EXPECT_TRUE(Shows(At(picture, kWidth / 4, kHeight / 2), views[0].sprite));
  EXPECT_TRUE(Shows(At(picture, 2, 2), views[0].background));
  EXPECT_TRUE(Shows(At(picture, 3 * kWidth / 4, kHeight / 2), views[1].sprite));
  EXPECT_TRUE(Shows(At(picture, kWidth - 3, 2), views[1].background));
}

TEST_F(Pictures, CameraCanvasesDrawWithTheirCameraAndWorldCanvasesWithTheCamerasOfTheirLayer) {
  canvas_->gameObject()->SetActive(false);
  // Camera A sees one world unit a pixel and every layer but 9.
  auto* a = GameObject::Create("a")->AddComponent<Camera>();
  a->transform()->SetPosition({0, 0, -10});
  a->orthographic = true;
  a->orthographicSize = kHeight / 2.0f;
  a->cullingMask = ~(1 << 9);
  a->clearFlags = CameraClearFlags::SolidColor;
  a->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
  Canvas* onA = MakeCanvas("on a");
  onA->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
  onA->SetWorldCamera(a);
  onA->planeDistance = 5;
  Make<Image>(onA->gameObject(), "red", {30, 30}, {-40, 0})->SetColor({1, 0, 0, 1});
  // A world canvas on layer 9 at x = 40: only camera B shows it, twice as large.
  Canvas* world = MakeCanvas("world");
  world->renderMode = Canvas::RenderMode::WorldSpace;
  world->gameObject()->layer = 9;
  auto* rt = static_cast<RectTransform*>(world->transform());
  rt->SetSizeDelta({20, 20});
  rt->SetPosition({40, 0, 0});
  world->gameObject()->AddComponent<Image>()->SetColor({0, 1, 0, 1});
  auto* b = GameObject::Create("b")->AddComponent<Camera>();
  b->transform()->SetPosition({40, 0, -10});
  b->orthographic = true;
  b->orthographicSize = kHeight / 4.0f;
  b->rect = {0.5f, 0, 0.5f, 1};
  b->depth = 1;
  b->cullingMask = 1 << 9;
  b->clearFlags = CameraClearFlags::Depth;  // over A's picture

  b->SetEnabled(false);
  auto withoutB = Draw();
  int green = 0;
  for (std::size_t i = 0; i < withoutB.rgba.size(); i += 4) green += withoutB.rgba[i + 1] == 255 && withoutB.rgba[i] == 0;
  EXPECT_EQ(green, 0) << "A's culling mask leaves the world canvas out";
  b->SetEnabled(true);
  auto picture = Draw();
  EXPECT_TRUE(quill::test::MatchesReference(picture, "camera_canvases", kTolerance));
  EXPECT_TRUE(Shows(At(picture, kWidth / 2 - 40, kHeight / 2), {1, 0, 0}));
  // B's view is half as high in world units: the 20-unit canvas is 40 pixels wide on its centre.
  EXPECT_TRUE(Shows(At(picture, 3 * kWidth / 4 + 15, kHeight / 2 + 15), {0, 1, 0}));
  EXPECT_TRUE(Shows(At(picture, 3 * kWidth / 4 + 25, kHeight / 2), {0.5f, 0.5f, 0.5f}));
}

}  // namespace
}  // namespace engine
