/*
 * Builds a small canvas from Lua, drives it with simulated pointer input and frame ticks, and
 * checks the click list two buttons share and the layout of a text. The fixture sets the screen to
 * 1334 by 750, the same as the scaler's reference resolution, so screen and canvas units agree.
 * The scripts leave their results in Lua globals, which the C++ checks read at the end.
 */
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "script_fixture.h"

namespace script_test {
namespace {

// The UI layer as scripts build and drive it.
class UiLua : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // The resolution is static state, so it is kept here and put back in TearDown; otherwise later
    // tests would run at this size.
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    engine::Screen::SetResolution(1334, 750);
  }
  void TearDown() override {
    engine::Screen::SetResolution(width_, height_);
    ScriptTest::TearDown();
  }

 private:
  int width_ = 0, height_ = 0;
};

TEST_F(UiLua, ScriptsShareAClickListAndReadTheLayout) {
  Run(R"(
    local root = engine.GameObject.New('GUIContainer')
    root:AddComponent(engine.RectTransform)
    local scaler = root:AddComponent(engine.CanvasScaler)
    scaler.uiScaleMode = engine.CanvasScaler.ScaleMode.ScaleWithScreenSize
    scaler.referenceResolution = engine.Vector2.New(1334, 750)
    root:AddComponent(engine.Canvas)
    root:AddComponent(engine.GraphicRaycaster)
    engine.GameObject.New('EventSystem'):AddComponent(engine.EventSystem)

    local function control(name, x)
      local go = engine.GameObject.New(name)
      go:AddComponent(engine.RectTransform)
      go.transform:SetParent(root.transform, false)
      go.transform.sizeDelta = engine.Vector2.New(100, 100)
      go.transform.anchoredPosition = engine.Vector2.New(x, 0)
      go:AddComponent(engine.Image)
      return go:AddComponent(engine.Button)
    end
    local ok, again = control('ok', -200), control('again', 200)
    clicks = 0
    local count = function() clicks = clicks + 1 end
    ok.onClick:AddListener(count)
    ok.onClick:AddListener(count)  -- one function is one listener
    again.onClick = ok.onClick
    listeners = again.onClick.listenerCount
    local spare = function() end
    again.onClick:AddListener(spare)
    ok.onClick:RemoveListener(spare)  -- the same list, through the other button
    afterRemove = again.onClick.listenerCount
    local trigger = ok.gameObject:AddComponent(engine.EventTrigger)
    trigger:AddListener(engine.EventTrigger.EventTriggerType.PointerDown, function(data) downAt = data.position.x end)

    local labelGo = engine.GameObject.New('label')
    labelGo:AddComponent(engine.RectTransform)
    labelGo.transform:SetParent(root.transform, false)
    labelGo.transform.sizeDelta = engine.Vector2.New(120, 400)
    label = labelGo:AddComponent(engine.Text)
    label.fontSize = 20
    label.text = 'ab<quad size=24 width=1 />c and a second line of words'
  )");
  engine::PlayerLoop::Tick(1.0 / 60);
  Run(R"(
    engine.PointerInput.Press(engine.Vector2.New(467, 375))
  )");
  // Press and release each get a tick of their own, so they fall in different frames. The point is
  // the middle of the first button: 1334 / 2 - 200 = 467 and 750 / 2 = 375.
  engine::PlayerLoop::Tick(1.0 / 60);
  Run(R"(
    engine.PointerInput.Release(engine.Vector2.New(467, 375))
  )");
  engine::PlayerLoop::Tick(1.0 / 60);
  Run(R"(
    engine.PointerInput.Press(engine.Vector2.New(867, 375))
  )");
  engine::PlayerLoop::Tick(1.0 / 60);
  Run(R"(
    engine.PointerInput.Release(engine.Vector2.New(867, 375))
    local g = label.cachedTextGenerator
    vertices = g.vertexCount
    lines = g.lineCount
    secondTop = g.lines[2].topY
    firstHeight = g.lines[1].height
    quadWidth = g.verts[11].position.x - g.verts[9].position.x
  )");
  engine::PlayerLoop::Tick(1.0 / 60);
  EXPECT_EQ(Global("listeners"), "1");
  EXPECT_EQ(Global("afterRemove"), "1");
  EXPECT_EQ(Global("downAt"), "467.0");
  // One click on each button, and both run the single counting listener of the shared list.
  EXPECT_EQ(Global("clicks"), "2");
  // Four vertices for each source character, the tag's included: 2 for "ab", 24 for the quad tag
  // and 28 for the rest make 54.
  EXPECT_EQ(Global("vertices"), std::to_string(4 * 54));
  EXPECT_NE(Global("lines"), "1");
  // The rect is 400 tall around its centre, so its top edge is at 200 and the second line starts
  // one line height below that.
  EXPECT_EQ(Global("math.abs(secondTop + firstHeight - 200) < 1e-3"), "true");  // the top line starts at the top edge
  // verts counts from 1, so 9 to 12 belong to the third character, where the tag begins; size 24
  // times width 1 gives 24.
  EXPECT_EQ(Global("quadWidth"), "24.0");
}

}  // namespace
}  // namespace script_test
