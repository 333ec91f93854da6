/*
 * Checks that scripts reach the same shortcuts as native code, as methods on objects, components
 * and transforms and through the global tables Common, TimerExtensions and I18nManager. Each test
 * runs a Lua chunk that leaves its results in globals, then reads them back with Global. Tweens
 * and timers started by a chunk make no progress until Frames advances the world, so their
 * callbacks are checked after that.
 */
#include <gtest/gtest.h>

#include "engine/lua_test_support.h"
#include "engine/object/game_object.h"
#include "engine/object/rect_transform.h"
#include "engine/ui/image.h"
#include "platform/i18n/i18n_manager.h"

namespace {

class ShortcutsLuaTest : public quill::test::LuaTest {};

TEST_F(ShortcutsLuaTest, ShortcutsAreMethodsOfObjectsComponentsAndTransformsAndGettersGiveSeparateNumbers) {
  // Values are set through one kind of receiver and read through another, object to transform and
  // back, so both must act on the same transform. GetPosition returns three numbers, and px keeps
  // the first.
  Run(R"(
    go = engine.GameObject.New("hero")
    go:SetLocalPosition(1, 2, 3)
    x, y, z = go.transform:GetLocalPosition()
    go.transform:SetLocalScale(2, 3, 4)
    sx, sy, sz = go:GetLocalScale()
    go:SetPosition(5, 6, 7)
    px = go.transform:GetPosition()
  )");
  EXPECT_EQ(Global<float>("x"), 1);
  EXPECT_EQ(Global<float>("y"), 2);
  EXPECT_EQ(Global<float>("z"), 3);
  EXPECT_EQ(Global<float>("sx"), 2);
  EXPECT_EQ(Global<float>("sz"), 4);
  EXPECT_EQ(Global<float>("px"), 5);
}

TEST_F(ShortcutsLuaTest, AComponentReachesItsObjectsTransformAndTheTransformKeepsItsOwnForms) {
  auto* image = engine::GameObject::Create("icon", true)->AddComponent<engine::Image>();
  // Hands the native image to the script as a global, so the chunk and the checks below work on
  // the same component.
  host.SetField(host.Globals(), "image", image);
  Run(R"(
    image:SetSize(30, 40)
    image:SetSizeByAxis(2, 50)
    w, h = image.transform:GetSize()
    image:SetImageColor("#FF000080")
    image:SetActive(false)
    active = image:IsActive()
    moved = 0
    tween = image.transform:SetGlidePosX(8, 0.5, function() moved = moved + 1 end)
    tweenActive = tween.isActive
  )");
  EXPECT_EQ(Global<float>("w"), 30);
  // SetSizeByAxis(2, 50) replaced the height of 40 and left the width at 30.
  EXPECT_EQ(Global<float>("h"), 50);
  EXPECT_NEAR(image->color().a, 128 / 255.0f, 1e-6);
  EXPECT_FALSE(Global<bool>("active"));
  EXPECT_TRUE(Global<bool>("tweenActive"));
  // The glide of 0.5 s needs 30 frames. It finishes although the image was set inactive before it
  // started.
  Frames(40);
  EXPECT_EQ(Global<int>("moved"), 1);
  EXPECT_EQ(image->transform()->localPosition().x, 8);
}

TEST_F(ShortcutsLuaTest, GetComponentByPathAndTaggedComponentsAnswerNilWhenNothingMatches) {
  // The CanvasGroup sits on child, not on root. An empty path means the object itself, so that
  // lookup gives nil just as the unknown path does.
  Run(R"(
    root = engine.GameObject.New("root")
    child = engine.GameObject.New("child")
    child:SetParent(root)
    child.tag = "Hero"
    child:AddComponent("CanvasGroup")
    found = root:GetComponent("CanvasGroup", "child")
    self = root:GetComponent("CanvasGroup", "")
    missing = root:GetComponent("CanvasGroup", "nowhere")
    tagged = #root:GetComponentsInChildrenWithTag("CanvasGroup", true, "Hero")
    none = root:GetComponentsInChildrenWithTag("CanvasGroup", true, "Villain")
  )");
  EXPECT_NE(Global<engine::Component*>("found"), nullptr);
  EXPECT_EQ(Global<engine::Component*>("self"), nullptr);
  EXPECT_EQ(Global<engine::Component*>("missing"), nullptr);
  EXPECT_EQ(Global<int>("tagged"), 1);
  // Globals outlive the chunk that set them, so a second one can check for nil, the answer to a
  // tag without a match, in Lua itself.
  Run("assert(none == nil)");
}

TEST_F(ShortcutsLuaTest, CurvesTimersAndTheLanguageAreReachedByTheirNames) {
  Run(R"(
    curve = Common.Json2Curve("[[0,0,1,1],[1,1,1,1]]")
    half = curve:Evaluate(0.5)
    text = Common.Curve2JsonString(Common.JsonData2Curve({{0, 2, 0, 0}}))
    owner = engine.GameObject.New("owner"):AddComponent("CanvasGroup")
    fired = 0
    TimerExtensions.AttachTimer(owner, 0.25, function() fired = fired + 1 end)
    language = I18nManager.curLanguage
    I18nManager.curLanguage = "en"
  )");
  // Both tangents are 1 between (0,0) and (1,1), so the curve is a straight line and gives 0.5 at
  // 0.5.
  EXPECT_NEAR(Global<float>("half"), 0.5f, 1e-5);
  // The script passed integers; the keys hold floats, so they are written with a decimal part.
  EXPECT_EQ(Global<std::string>("text"), "[[0.0,2.0,0.0,0.0]]");
  EXPECT_EQ(Global<std::string>("language"), "multi_language");
  EXPECT_EQ(I18nManager::curLanguage, "en");
  // The script changed a static value that outlives this test, so it is put back.
  I18nManager::curLanguage = "multi_language";
  // Twenty frames are a third of a second, past the 0.25 s of the timer, which must fire once and
  // not repeat.
  Frames(20);
  EXPECT_EQ(Global<int>("fired"), 1);
}

TEST_F(ShortcutsLuaTest, CopyMakesAnInstanceUnderTheParentAndCanGiveOneOfItsComponents) {
  Run(R"(
    original = engine.GameObject.New("card")
    original:AddComponent("CanvasGroup")
    holder = engine.GameObject.New("holder")
    copy = Common.Copy(original, holder.transform)
    group = Common.Copy(original, holder.transform, "CanvasGroup")
    copies = holder.transform.childCount
    underHolder = copy.transform.parent == holder.transform
    groupOnCopy = group ~= nil and group.gameObject ~= original
  )");
  // Both calls put an instance under the holder; asking for a component changes what is returned,
  // not what is created.
  EXPECT_EQ(Global<int>("copies"), 2);
  EXPECT_TRUE(Global<bool>("underHolder"));
  EXPECT_TRUE(Global<bool>("groupOnCopy"));
}

}  // namespace
