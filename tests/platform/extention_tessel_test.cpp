/*
 * Exercises the shortcuts that act on transforms and images: size, position, colour, tagged
 * lookup, tweens, delayed destruction, layers and sort orders. Table-driven tests build a new
 * object per case, so no case inherits state from the one before. Tween tests advance the world
 * with Frames, where 60 frames make one second, and compare values halfway and after the end.
 * Misuse is expected to log an error and leave the object as it was, which the fixture's log
 * capture makes visible.
 */
#include <gtest/gtest.h>

#include "engine/anim/tween.h"
#include "engine/log/log.h"
#include "engine/loop/time.h"
#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "platform/shortcuts/extention_tessel.h"
#include "support/world.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using ET = ExtentionTessel;

class ExtentionTesselTest : public quill::test::WorldTest {
 protected:
  static RectTransform& Rect(GameObject* go) { return *dynamic_cast<RectTransform*>(go->transform()); }
  // The tolerance absorbs the rounding that builds up when a tween is stepped frame by frame.
  static void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
  }
  engine::LogCapture log;
};

TEST_F(ExtentionTesselTest, SetSizeByAxisChangesOnlyTheNamedDimension) {
  struct Case {
    int axis;
    Vector2 size;
  };
  // Each panel starts at 10 by 20. Axis 1 replaces the width and axis 2 the height, while 0 and 3
  // lie just outside the range and leave both alone.
  const Case cases[] = {{1, {50, 20}}, {2, {10, 50}}, {0, {10, 20}}, {3, {10, 20}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    GameObject* go = GameObject::Create("panel", true);
    ET::SetSize(*go->transform(), 10, 20);
    ET::SetSizeByAxis(*go->transform(), c.axis, 50);
    EXPECT_EQ(ET::GetSize(*go->transform()), c.size);
  }
  // The log is not cleared between the cases, so the two bad axes add up to two errors.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "neither 1 (width) nor 2 (height)"), 2u);
}

TEST_F(ExtentionTesselTest, LayoutFormsOnAPlainTransformAreLoggedAndChangeNothing) {
  GameObject* go = GameObject::Create("plain");
  ET::SetSize(*go->transform(), 10, 20);
  // A plain transform has no rectangle to measure, so the size reads as zero rather than 10 by 20.
  EXPECT_EQ(ET::GetSize(*go->transform()), Vector2{});
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "ExtentionTessel.SetSize: 'plain' has no layout rectangle"));
}

TEST_F(ExtentionTesselTest, ComponentsWithATagAreNoneWithoutAMatchAndAListWithOne) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child", root);
  GameObject* hidden = GameObject::Create("hidden", child);
  child->tag = "Hero";
  hidden->tag = "Hero";
  child->AddComponent<engine::CanvasGroup>();
  hidden->AddComponent<engine::CanvasGroup>();
  // The tag and the component both match on this object; being inactive is all that tells it apart
  // from its parent.
  hidden->SetActive(false);
  auto isGroup = [](const engine::Component& c) { return dynamic_cast<const engine::CanvasGroup*>(&c) != nullptr; };
  // With false the inactive object is skipped and child remains; with true both are found. No
  // match gives an empty optional, not an empty list, so callers must test the result before using
  // it.
  auto found = ET::GetComponentsInChildrenWithTag(*root->transform(), isGroup, false, "Hero");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->size(), 1u);
  EXPECT_EQ(ET::GetComponentsInChildrenWithTag(*root->transform(), isGroup, true, "Hero")->size(), 2u);
  EXPECT_FALSE(ET::GetComponentsInChildrenWithTag(*root->transform(), isGroup, true, "Villain").has_value());
}

TEST_F(ExtentionTesselTest, InCenterHoldsOnlyWhenTheRectangleStrictlyContainsTheOrigin) {
  struct Case {
    const char* side;
    Vector3 position;
    bool inCenter;
  };
  // A box of 100 reaches 50 to each side of its position. At 60 its near side is 10 away from the
  // origin; at 50 that side runs exactly through the origin, which does not count as inside.
  const Case cases[] = {
      {"around", {0, 0, 0}, true},   {"left", {-60, 0, 0}, false}, {"right", {60, 0, 0}, false},
      {"below", {0, -60, 0}, false}, {"above", {0, 60, 0}, false}, {"edge", {50, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    GameObject* go = GameObject::Create("box", true);
    ET::SetSize(*go->transform(), 100, 100);
    ET::SetPosition(*go->transform(), c.position.x, c.position.y, c.position.z);
    EXPECT_EQ(ET::InCenter(*go->transform()), c.inCenter);
  }
}

TEST_F(ExtentionTesselTest, SetImageColorTakesHtmlColoursAndKeepsTheColourOtherwise) {
  struct Case {
    const char* text;
    bool ok;
    engine::Color color;
  };
  // Half grey at half opacity differs from each colour that the valid texts produce, so an ignored
  // text and an applied one cannot be confused.
  const engine::Color before{0.5f, 0.5f, 0.5f, 0.5f};
  // Six digits leave the colour opaque and eight carry the alpha last: 80 is 128 of 255. Five
  // digits, digits that are not hexadecimal, an unknown name and an empty text are refused.
  const Case cases[] = {
      {"#FF8000", true, {1, 128 / 255.0f, 0, 1}},
      {"#00FF0080", true, {0, 1, 0, 128 / 255.0f}},
      {"red", true, {1, 0, 0, 1}},
      {"#12345", false, before},
      {"#GG0000", false, before},
      {"not a colour", false, before},
      {"", false, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto* image = GameObject::Create("img", true)->AddComponent<engine::Image>();
    image->SetColor(before);
    EXPECT_EQ(ET::SetImageColor(*image, c.text), c.ok);
    EXPECT_NEAR(image->color().r, c.color.r, 1e-6);
    EXPECT_NEAR(image->color().g, c.color.g, 1e-6);
    EXPECT_NEAR(image->color().b, c.color.b, 1e-6);
    EXPECT_NEAR(image->color().a, c.color.a, 1e-6);
  }
}

TEST_F(ExtentionTesselTest, GlideShortcutsReachTheirTargetsLinearlyAndCallBackOnce) {
  GameObject* go = GameObject::Create("mover", true);
  go->AddComponent<engine::CanvasGroup>();
  engine::Transform& t = *go->transform();
  int finished = 0;
  // All the glides share this counter, so a callback that is lost or runs twice shows in the
  // totals of 4 and 6.
  auto done = [&] { ++finished; };
  ET::SetGlideScale(t, 2, 2, 2, 1, done);
  ET::SetGlidePos(t, 10, 0, 0, 1, done);
  ET::SetGlideRotation(t, 0, 0, 90, 1, done);
  ET::SetGlideFade(t, 0, 1, done);
  Frames(30);
  ExpectNear(t.localScale(), {1.5f, 1.5f, 1.5f});  // linear: half way at half time
  ExpectNear(t.localPosition(), {5, 0, 0});
  EXPECT_NEAR(t.localEulerAngles().z, 45, 1e-3);
  // OutQuad has covered 1 - 0.5 * 0.5 = 0.75 of the way at half time, so alpha has fallen from 1
  // to 0.25.
  EXPECT_NEAR(go->GetComponent<engine::CanvasGroup>()->alpha(), 0.25f, 1e-4);  // the default ease, OutQuad
  EXPECT_EQ(finished, 0);
  // This makes 70 frames in all, safely past the 60 that the one-second glides need.
  Frames(40);
  ExpectNear(t.localScale(), {2, 2, 2});
  ExpectNear(t.localPosition(), {10, 0, 0});
  EXPECT_NEAR(t.localEulerAngles().z, 90, 1e-3);
  EXPECT_EQ(go->GetComponent<engine::CanvasGroup>()->alpha(), 0);
  EXPECT_EQ(finished, 4);

  // Both glides run at once and both have a target for x. The world glide is therefore checked on
  // y, and x must end at the target of SetGlidePosX.
  ET::SetGlideWorldPos(t, 0, 4, 0, 0.5f, done);
  engine::Tween x = ET::SetGlidePosX(t, -2, 0.5f, done);
  Frames(40);
  EXPECT_NEAR(t.position().y, 4, 1e-4);
  EXPECT_NEAR(t.localPosition().x, -2, 1e-4);
  EXPECT_FALSE(x.IsActive());
  EXPECT_EQ(finished, 6);
}

TEST_F(ExtentionTesselTest, AFadeWithoutACanvasGroupIsLogged) {
  GameObject* go = GameObject::Create("bare", true);
  // The call still returns a tween, but an inactive one, so a caller can hold it without a special
  // case.
  EXPECT_FALSE(ET::SetGlideFade(*go->transform(), 0, 1).IsActive());
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "'bare' has no canvas group"));
}

TEST_F(ExtentionTesselTest, PauseGlideAnimationHoldsEveryTweenOfTheTransformOnly) {
  GameObject* paused = GameObject::Create("paused");
  GameObject* other = GameObject::Create("other");
  ET::SetGlidePos(*paused->transform(), 10, 0, 0, 1);
  ET::SetGlideScale(*paused->transform(), 3, 3, 3, 1);
  ET::SetGlidePos(*other->transform(), 10, 0, 0, 1);
  // Half a second brings x to 5 of 10 and the scale from 1 to 2 on its way to 3. The pause then
  // lasts longer than the remaining half second, in which the other object arrives.
  Frames(30);
  ET::PauseGlideAnimation(*paused->transform());
  Frames(60);
  EXPECT_NEAR(paused->transform()->localPosition().x, 5, 1e-3);
  EXPECT_NEAR(paused->transform()->localScale().x, 2, 1e-3);
  EXPECT_EQ(other->transform()->localPosition().x, 10);
  // Play continues from the held values: the 30 frames still owed bring x to 10.
  engine::Tweens::Play(paused->transform());
  Frames(30);
  EXPECT_EQ(paused->transform()->localPosition().x, 10);
}

TEST_F(ExtentionTesselTest, DestoryAfterDestroysTheObjectOnceTheTimeHasPassed) {
  GameObject* go = GameObject::Create("doomed");
  engine::Ref<GameObject> ref(go);
  ET::DestoryAfter(*go->transform(), 0.5f);
  // The delay of 0.5 s equals 30 frames. The checks stand one frame before and one after it, so
  // rounding of the frame times cannot decide the result.
  Frames(29);
  EXPECT_TRUE(ref);
  Frames(2);
  EXPECT_FALSE(ref);
}

TEST_F(ExtentionTesselTest, LayersAndSortOrdersReachEveryDescendant) {
  GameObject* root = GameObject::Create("root", true);
  GameObject* child = GameObject::Create("child", root, true);
  GameObject* grandchild = GameObject::Create("grandchild", child, true);
  root->layer = 5;
  // The layer goes to child and everything below it but not upwards, so root keeps 5.
  // SetAsParentLayer then takes that 5 and spreads it down the same way.
  ET::SetLayer(*child->transform(), 8);
  EXPECT_EQ(root->layer, 5);
  EXPECT_EQ(grandchild->layer, 8);
  ET::SetAsParentLayer(*child->transform());
  EXPECT_EQ(grandchild->layer, 5);

  auto* a = child->AddComponent<engine::Canvas>();
  auto* b = grandchild->AddComponent<engine::Canvas>();
  a->overrideSorting = b->overrideSorting = true;
  a->SetSortingOrder(1);
  b->SetSortingOrder(2);
  // Disabling the canvas leaves its object active, so the skip below depends on the component's
  // own state.
  b->SetEnabled(false);
  ET::AddSortOrder(*root->transform(), 10);
  EXPECT_EQ(a->sortingOrder(), 11);
  EXPECT_EQ(b->sortingOrder(), 2);  // not active
}

}  // namespace
