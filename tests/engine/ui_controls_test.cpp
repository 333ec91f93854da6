/*
 * Drives buttons, toggles, sliders, scroll views and input fields through simulated pointer input
 * and checks their values, states and callbacks. The fixture builds a canvas with a raycaster and
 * an event system; helpers then set the pointer and run frames, in which the event system hands
 * the input to the control under it. Expected positions are offsets from the centre of a 1334 x
 * 750 screen. A pointer change has no effect until a frame runs, so helpers step one after each
 * change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/tween_shortcuts.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

namespace engine {
namespace {

// Base fixture for the control tests: one canvas that can be hit by raycasts and one event system
// to read the pointer. SetUp runs the base set-up first, and a derived fixture must do the same
// before it calls Control, which needs canvas_.
class Controls : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas_ = MakeCanvas();
    canvas_->gameObject()->AddComponent<GraphicRaycaster>();
    system_ = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  // A control of type T on an image of `size` centred `x` pixels right of the screen's centre.
  template <class T>
  T* Control(const std::string& name, float x, Vector2 size = {100, 100}) {
    Image* image = Make<Image>(canvas_->gameObject(), name, size, {x, 0});
    T* control = image->gameObject()->AddComponent<T>();
    // The branch is discarded at compile time for other types, so T need not have
    // SetTargetGraphic.
    if constexpr (std::is_base_of_v<Selectable, T>) control->SetTargetGraphic(image);
    return control;
  }
  static Vector2 At(float x, float y = 0) { return {667 + x, 375 + y}; }
  // Press and release get a frame each, so that the event system sees them as two separate states.
  static void Tap(Vector2 where) {
    PointerInput::Press(where);
    Frames(1);
    PointerInput::Release(where);
    Frames(1);
  }
  // Moves in equal steps, one per frame, so the control sees a path and not a jump. With 4 steps
  // from 100 to -300 the pointer visits 0, -100, -200 and -300.
  static void DragFromTo(Vector2 from, Vector2 to, int steps = 4) {
    PointerInput::Press(from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      PointerInput::Move(Vector2::Lerp(from, to, static_cast<float>(i) / steps));
      Frames(1);
    }
    PointerInput::Release(to);
    Frames(1);
  }
  Canvas* canvas_ = nullptr;
  EventSystem* system_ = nullptr;
};

TEST_F(Controls, ButtonsHandedOneClickListListenToIt) {
  Button* ok = Control<Button>("ok", -200);
  Button* again = Control<Button>("again", 200);
  int clicks = 0;
  ok->onClick().AddListener([&] { ++clicks; });
  // Hands over the list itself and not a copy of its listeners, which is why later additions and
  // removals through either button show in both.
  again->SetOnClick(ok->onClick());
  EXPECT_TRUE(again->onClick().SharesListenersWith(ok->onClick()));
  Tap(At(-200));
  Tap(At(200));
  EXPECT_EQ(clicks, 2);
  int late = 0;
  int id = again->onClick().AddListener([&] { ++late; });  // added through the other button
  Tap(At(-200));
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(late, 1);
  // The id came from the other button but is valid here, as the list is the same; the click
  // counter is the one listener left.
  ok->onClick().RemoveListener(id);
  EXPECT_EQ(again->onClick().listenerCount(), 1);

  ok->SetInteractable(false);
  Tap(At(-200));
  EXPECT_EQ(clicks, 3);
  ok->SetInteractable(true);
  // A group on the button's own object is enough to block it, though the button's own flag is
  // still true.
  ok->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  Tap(At(-200));
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(ok->currentSelectionState(), Selectable::SelectionState::Disabled);
}

TEST_F(Controls, APressedButtonIsSelectedAndShowsItsState) {
  Button* button = Control<Button>("b", 0);
  PointerInput::Press(At(0));
  Frames(1);
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
  EXPECT_EQ(button->stateColor(), button->colors.pressedColor);
  EXPECT_EQ(system_->currentSelectedGameObject(), button->gameObject());
  PointerInput::Release(At(0));
  Frames(1);
  // Release ends the press but not the selection, so the state falls back to Selected and not to
  // Normal.
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Selected);
  Tap(At(400));  // pressing elsewhere drops the selection
  EXPECT_EQ(system_->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Normal);
}

TEST_F(Controls, AToggleFlipsOnClickAndShowsItsMark) {
  Toggle* toggle = Control<Toggle>("sound", 0);
  Image* mark = Make<Image>(toggle->gameObject(), "check", {20, 20});
  // The mark lies over the toggle's image; taken out of raycasts, it leaves the press to that
  // image.
  mark->raycastTarget = false;
  toggle->SetGraphic(mark);
  std::vector<bool> seen;
  toggle->onValueChanged().AddListener([&](bool on) { seen.push_back(on); });
  Tap(At(0));
  // The toggle starts on, so the first tap turns it off.
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(mark->enabled());
  Tap(At(0));
  toggle->SetIsOn(true);  // no change, no call
  // Updates the mark but calls no listener, so the list below holds just the two taps.
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_FALSE(mark->enabled());
}

TEST_F(Controls, ASliderTakesItsValueFromThePointer) {
  Slider* slider = Control<Slider>("volume", 0, {400, 40});
  RectTransform* area = MakeRect(slider->gameObject(), "fill area", {0, 0});
  area->SetAnchorMin({0, 0});
  area->SetAnchorMax({1, 1});
  area->SetAnchoredPosition({});
  RectTransform* fill = MakeRect(area->gameObject(), "fill", {0, 0});
  slider->SetFillRect(fill);
  std::vector<float> seen;
  slider->onValueChanged().AddListener([&](float v) { seen.push_back(v); });

  Tap(At(100));  // three quarters along
  // The slider is 400 wide and starts at -200, so the tap at 100 gives (100 + 200) / 400 = 0.75.
  EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
  EXPECT_NEAR(fill->anchorMax().x, 0.75f, 1e-4f);
  // The slider's left end is at 467 pixels and the fill reaches 0.75 * 400 = 300 further, to 767.
  EXPECT_NEAR(fill->GetWorldCorners()[2].x, 667 + 100, 1e-2f);
  // The pointer ends 100 pixels outside the slider; the drag still counts and the value stops at
  // the minimum.
  DragFromTo(At(100), At(-300));  // past the left end
  EXPECT_EQ(slider->value(), 0);

  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  Tap(At(100));
  EXPECT_EQ(slider->value(), 8);  // 7.5 rounds up
  // The tap at 100 is now (200 - 100) / 400 = 0.25 of the way, or 2.5 of 10.
  slider->direction = Slider::Direction::RightToLeft;
  Tap(At(100));
  EXPECT_EQ(slider->value(), 3);  // 2.5 from the right rounds up too
  slider->SetValue(42);
  EXPECT_EQ(slider->value(), 10);
  // Listeners receive the clamped value, not the 42 that was asked for.
  EXPECT_EQ(seen.back(), 10);
  // A lower bound, because the drag may report values along its way.
  EXPECT_GE(seen.size(), 4u);
}

// A vertical list with 1000 units of content in a 300 unit view, which leaves 700 to scroll.
// Anchors and pivot sit at the top edge, so anchoredPosition.y is the distance scrolled: 0 at the
// top, where the normalized position is 1, and 700 at the bottom, where it is 0.
class Scrolling : public Controls {
 protected:
  void SetUp() override {
    Controls::SetUp();
    scroll_ = Control<ScrollRect>("list", 0, {300, 300});
    scroll_->horizontal = false;
    content_ = MakeRect(scroll_->gameObject(), "content", {300, 1000});
    content_->SetAnchorMin({0.5f, 1});
    content_->SetAnchorMax({0.5f, 1});
    content_->SetPivot({0.5f, 1});
    content_->SetAnchoredPosition({});  // top edge on the viewport's top edge
    scroll_->SetContent(content_);
  }
  ScrollRect* scroll_ = nullptr;
  RectTransform* content_ = nullptr;
};

TEST_F(Scrolling, DraggingMovesTheContentAndTheNormalizedPosition) {
  EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 1, 1e-4f);
  // Without inertia the content stays where the drag left it, so the position read below is final.
  scroll_->inertia = false;
  std::vector<Vector2> seen;
  scroll_->onValueChanged().AddListener([&](Vector2 p) { seen.push_back(p); });
  DragFromTo(At(0, -100), At(0, 40));  // 140 up, of which the threshold's first step counts too
  float moved = content_->anchoredPosition().y;
  EXPECT_GT(moved, 100);
  // Scrolling 140 of the 700 units, for example, gives 1 - 0.2 = 0.8.
  EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 1 - moved / 700, 1e-4f);
  EXPECT_FALSE(seen.empty());
  EXPECT_NEAR(seen.back().y, scroll_->verticalNormalizedPosition(), 1e-4f);

  scroll_->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(content_->anchoredPosition().y, 700, 1e-3f);
  scroll_->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content_->anchoredPosition().y, 350, 1e-3f);
}

TEST_F(Scrolling, ATweenOfTheNormalizedPositionScrollsTheContentThere) {
  scroll_->inertia = false;
  DONormalizedPos(scroll_, {0, 0}, 1).SetEase(Ease::Linear);
  // Thirty frames are half of the one-second tween, so a linear ease stands at 0.5. The 31 below
  // go one frame past the end, by which time the tween is gone.
  Frames(30);
  EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 0.5f, 1e-3f);
  Frames(31);
  EXPECT_NEAR(content_->anchoredPosition().y, 700, 1e-3f);
  EXPECT_FALSE(Tweens::IsTweening(scroll_));
}

TEST_F(Scrolling, AFlungContentCoastsAndSlowsDown) {
  scroll_->movementType = ScrollRect::MovementType::Clamped;
  PointerInput::Press(At(0, -100));
  Frames(1);
  // Moves up 40 pixels a frame, which builds the velocity that is left at release.
  for (int i = 1; i <= 5; ++i) {
    PointerInput::Move(At(0, -100 + 40.0f * i));
    Frames(1);
  }
  PointerInput::Release(At(0, 100));
  Frames(1);
  float released = content_->anchoredPosition().y;
  Vector2 v = scroll_->velocity();
  EXPECT_GT(v.y, 0);
  Frames(10);
  EXPECT_GT(content_->anchoredPosition().y, released);  // still moving on
  EXPECT_LT(scroll_->velocity().y, v.y);
  // Ten seconds are ample for the speed to reach exactly zero, not merely a small value.
  Frames(600);
  EXPECT_EQ(scroll_->velocity().y, 0);
  EXPECT_LE(content_->anchoredPosition().y, 700 + 1e-3f);  // held inside
}

TEST_F(Scrolling, AClampedViewHoldsTheContentAndAnElasticOneBringsItBack) {
  scroll_->movementType = ScrollRect::MovementType::Clamped;
  // Pulling down at the top would make y negative; the clamped view keeps it at 0.
  DragFromTo(At(0, 0), At(0, -120));  // pulling down past the top
  EXPECT_NEAR(content_->anchoredPosition().y, 0, 1e-3f);

  scroll_->movementType = ScrollRect::MovementType::Elastic;
  PointerInput::Press(At(0, 0));
  Frames(1);
  PointerInput::Move(At(0, -20));  // the drag begins here
  Frames(1);
  PointerInput::Move(At(0, -120));
  Frames(1);
  float stretched = content_->anchoredPosition().y;
  EXPECT_LT(stretched, 0);
  // After the drag began the pointer went 100 further down, so content that followed it fully
  // would be at -100.
  EXPECT_GT(stretched, -100);  // the rubber band gives less than the pointer moved
  PointerInput::Release(At(0, -120));
  // One second for the content to spring back to the edge.
  Frames(60);
  EXPECT_NEAR(content_->anchoredPosition().y, 0, 1e-2f);
}

TEST_F(Controls, AnInputFieldEditsWhileFocusedWithinItsLimit) {
  InputField* field = Control<InputField>("name", 0, {300, 50});
  Text* label = Make<Text>(field->gameObject(), "text", {280, 40});
  Text* hint = Make<Text>(field->gameObject(), "placeholder", {280, 40});
  field->SetTextComponent(label);
  field->SetPlaceholder(hint);
  // The limit counts characters and not bytes: the text typed below has four characters but eight
  // bytes in UTF-8.
  field->SetCharacterLimit(4);
  std::vector<std::string> changes, ends;
  field->onValueChanged().AddListener([&](std::string s) { changes.push_back(s); });
  field->onEndEdit().AddListener([&](std::string s) { ends.push_back(s); });

  field->ProcessTyped("ignored");  // not focused
  EXPECT_EQ(field->text(), "");
  Tap(At(0));
  EXPECT_TRUE(field->isFocused());
  field->ProcessTyped("中文ab");
  field->ProcessTyped("cd");  // past the limit
  EXPECT_EQ(field->text(), "中文ab");
  EXPECT_EQ(label->text(), "中文ab");
  EXPECT_FALSE(hint->enabled());
  // Each backspace removes a whole character, here b, a and the three-byte 文.
  field->ProcessTyped("\b\b\b");
  EXPECT_EQ(field->text(), "中");
  // The newline ends editing and is not stored in the text.
  field->ProcessTyped("x\n");
  EXPECT_FALSE(field->isFocused());
  // One call of ProcessTyped reports at most one change here: three backspaces give a single
  // entry, and the text refused by the limit gives none.
  EXPECT_EQ(changes, (std::vector<std::string>{"中文ab", "中", "中x"}));
  EXPECT_EQ(ends, (std::vector<std::string>{"中x"}));

  Tap(At(0));
  Tap(At(500));  // deselected: editing ends
  EXPECT_FALSE(field->isFocused());
  // Ending by deselection reports too, even though nothing was typed this time.
  EXPECT_EQ(ends.size(), 2u);
}

}  // namespace
}  // namespace engine
