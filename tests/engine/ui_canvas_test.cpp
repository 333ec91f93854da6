/*
 * Checks how a canvas is scaled, placed, ordered and faded. A scaler turns a screen size into a
 * factor, a frame applies it to the root canvas, and conversions then carry points between screen
 * pixels, canvas units and the world of a camera. Later tests follow draw order through nested and
 * disabled canvases, and alpha through stacked groups. Rects and orders are read after a frame or
 * an explicit update, since setting a property does not by itself place the canvas.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/object/layer_mask.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform_utility.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using Mode = CanvasScaler::ScreenMatchMode;

TEST_F(UiTest, TheScalerBlendsWidthAndHeightRatiosInLogSpace) {
  struct Case {
    Vector2 screen;
    Mode mode;
    float match;
    float factor;
  };
  // The reference is 1334 x 750, so a 2340 x 1080 screen has a width ratio of 1.754 and a height
  // ratio of 1.44. Match 0 takes the width, match 1 the height. Expand takes the smaller ratio and
  // Shrink the larger. The 2668 x 750 row has ratios 2 and 1 and expects 1.414, where a plain
  // average would give 1.5. A zero width gives 1 even at match 1, where the height alone would
  // give 1.44.
  const Case cases[] = {
      {{1334, 750}, Mode::MatchWidthOrHeight, 1, 1},
      {{2668, 1500}, Mode::MatchWidthOrHeight, 0.5f, 2},
      {{2340, 1080}, Mode::MatchWidthOrHeight, 1, 1080.0f / 750},
      {{2340, 1080}, Mode::MatchWidthOrHeight, 0, 2340.0f / 1334},
      // Halfway in log space is the geometric mean of the two ratios.
      {{2668, 750}, Mode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
      {{2340, 1080}, Mode::Expand, 0, 1080.0f / 750},
      {{2340, 1080}, Mode::Shrink, 0, 2340.0f / 1334},
      {{0, 1080}, Mode::MatchWidthOrHeight, 1, 1},  // no screen yet
  };
  CanvasScaler* scaler = GameObject::Create("root", true)->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1334, 750};
  for (const Case& c : cases) {
    scaler->screenMatchMode = c.mode;
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler->ScaleFor(c.screen), c.factor, 1e-4f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  // In this mode the factor is scaleFactor itself; screen size and reference resolution play no
  // part.
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 2;
  EXPECT_EQ(scaler->ScaleFor({2340, 1080}), 2);
}

TEST_F(UiTest, AScaledRootCanvasCoversTheScreenInCanvasUnits) {
  Screen::SetResolution(2340, 1080);
  GameObject* root = GameObject::Create("GUIContainer", true);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1334, 750};
  scaler->matchWidthOrHeight = 1;
  Canvas* canvas = root->AddComponent<Canvas>();
  Frames(1);  // the canvas step places it
  // 1080 / 750 = 1.44, so the root rect is 750 units high and 2340 / 1.44 = 1625 wide.
  float f = 1080.0f / 750;
  EXPECT_NEAR(canvas->scaleFactor(), f, 1e-5f);
  auto* rt = static_cast<RectTransform*>(root->transform());
  EXPECT_NEAR(rt->rect().height, 750, 1e-3f);
  EXPECT_NEAR(rt->rect().width, 2340 / f, 1e-3f);

  // A child anchored at the top-right corner lands there on the screen, in pixels.
  RectTransform* badge = MakeRect(root, "badge", {100, 50});
  badge->SetAnchorMin({1, 1});
  badge->SetAnchorMax({1, 1});
  badge->SetPivot({1, 1});
  badge->SetAnchoredPosition({0, 0});  // moving anchors keeps the place; this puts it in the corner
  // Corner 0 is the bottom left and corner 2 the top right. The 100 x 50 badge covers 144 x 72
  // pixels, which puts corner 0 at (2196, 1008).
  auto corners = badge->GetWorldCorners();
  EXPECT_NEAR(corners[2].x, 2340, 1e-2f);
  EXPECT_NEAR(corners[2].y, 1080, 1e-2f);
  EXPECT_NEAR(corners[0].x, 2340 - 100 * f, 1e-2f);
  EXPECT_NEAR(corners[0].y, 1080 - 50 * f, 1e-2f);

  // And a screen point comes back as a canvas point.
  auto p = canvas->ScreenToCanvasPoint({2340, 1080});
  // An assertion that stops the test, because the lines below dereference the optional.
  ASSERT_TRUE(p.has_value());
  // Canvas points are measured from the centre, so the top-right corner is (812.5, 375).
  EXPECT_NEAR(p->x, rt->rect().width / 2, 1e-2f);
  EXPECT_NEAR(p->y, 375, 1e-2f);
}

TEST_F(UiTest, ScreenConversionsGoThroughTheCanvasCamera) {
  GameObject* camGo = GameObject::Create("cam");
  Camera* cam = camGo->AddComponent<Camera>();
  cam->orthographic = true;
  // This is half the visible height; on a 1334 x 750 screen the half width is 3.75 * 1334 / 750 =
  // 6.67.
  cam->orthographicSize = 3.75f;
  camGo->transform()->SetPosition({10, 0, -10});
  Vector3 screen = cam->WorldToScreenPoint({10 + 6.67f, 3.75f, 0});
  EXPECT_NEAR(screen.x, 1334, 1e-2f);
  EXPECT_NEAR(screen.y, 750, 1e-2f);
  // z holds the distance in front of the camera, from -10 to 0, and the way back needs it to
  // restore the world depth.
  EXPECT_NEAR(screen.z, 10, 1e-4f);
  Vector3 back = cam->ScreenToWorldPoint(screen);
  EXPECT_NEAR(back.x, 16.67f, 1e-3f);
  EXPECT_NEAR(back.y, 3.75f, 1e-3f);
  EXPECT_NEAR(back.z, 0, 1e-3f);

  Canvas* canvas = GameObject::Create("hud", true)->AddComponent<Canvas>();
  canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
  canvas->SetWorldCamera(cam);
  canvas->planeDistance = 5;
  // Places the canvas at once, without running a frame.
  canvas->UpdateScreenRect();
  EXPECT_EQ(canvas->eventCamera(), cam);
  auto centre = canvas->ScreenToCanvasPoint({667, 375});
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->x, 0, 1e-2f);
  EXPECT_NEAR(centre->y, 0, 1e-2f);
  // Screen y grows upwards, so y = 0 is the bottom edge and maps to -375.
  auto corner = canvas->ScreenToCanvasPoint({1334, 0});
  ASSERT_TRUE(corner);
  EXPECT_NEAR(corner->x, 667, 1e-1f);
  EXPECT_NEAR(corner->y, -375, 1e-1f);

  // A perspective camera sees the point it projected back at the same depth.
  cam->orthographic = false;
  Vector3 p = cam->WorldToScreenPoint({11, 1, 0});
  Vector3 q = cam->ScreenToWorldPoint(p);
  EXPECT_NEAR(q.x, 11, 1e-3f);
  EXPECT_NEAR(q.y, 1, 1e-3f);
  // With no camera the world position is taken as the screen position unchanged.
  EXPECT_NEAR(RectTransformUtility::WorldToScreenPoint(nullptr, {3, 4, 5}).x, 3, 0);
}

TEST_F(UiTest, CanvasesDrawBySortingOrderThenByEnabling) {
  Canvas* a = MakeCanvas("a");
  Canvas* b = MakeCanvas("b");
  Canvas* nested = GameObject::Create("nested", a->gameObject(), true)->AddComponent<Canvas>();
  EXPECT_EQ(nested->rootCanvas(), a);
  EXPECT_FALSE(nested->isRootCanvas());
  // Neither has been given a sorting order yet, so the canvas enabled first draws first.
  EXPECT_LT(a->renderOrder(), b->renderOrder());
  EXPECT_LT(nested->renderOrder(), b->renderOrder());  // drawn in its parent's turn

  a->SetSortingOrder(10);
  EXPECT_GT(a->renderOrder(), b->renderOrder());
  // Without overrideSorting a nested canvas reports the order of its root.
  EXPECT_EQ(nested->sortingOrder(), 10);
  nested->overrideSorting = true;
  nested->SetSortingOrder(-1);
  // Once it sorts for itself, -1 puts it before both b and a, hence the first place.
  EXPECT_EQ(nested->renderOrder(), 0);
  b->SetEnabled(false);
  // A disabled canvas has no place in the draw order, shown as -1.
  EXPECT_EQ(b->renderOrder(), -1);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::LayerToName(5), "UI");
  EXPECT_EQ(LayerMask::NameToLayer("no such layer"), -1);
}

TEST_F(UiTest, CanvasGroupsMultiplyAlphaUntilOneIgnoresItsParents) {
  Canvas* canvas = MakeCanvas();
  auto* outer = canvas->gameObject()->AddComponent<CanvasGroup>();
  outer->SetAlpha(0.5f);
  RectTransform* panel = MakeRect(canvas->gameObject(), "panel", {10, 10});
  auto* inner = panel->gameObject()->AddComponent<CanvasGroup>();
  inner->SetAlpha(0.5f);
  Image* image = Make<Image>(panel->gameObject(), "image", {5, 5});
  // 0.5 of the outer group times 0.5 of the inner one.
  EXPECT_FLOAT_EQ(image->inheritedAlpha(), 0.25f);
  outer->interactable = false;
  EXPECT_FALSE(CanvasGroup::InteractableAt(image->gameObject()));
  // The flag cuts off the outer group's interactable as well as its alpha.
  inner->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(image->inheritedAlpha(), 0.5f);
  EXPECT_TRUE(CanvasGroup::InteractableAt(image->gameObject()));
  // A disabled group drops out along with its ignore flag, so this 0.5 comes from the outer group
  // and not from the inner one.
  inner->SetEnabled(false);
  EXPECT_FLOAT_EQ(image->inheritedAlpha(), 0.5f);
  // Alpha is clamped to the range up to 1.
  inner->SetAlpha(7);
  EXPECT_EQ(inner->alpha(), 1);
}

}  // namespace
}  // namespace engine
