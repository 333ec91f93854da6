// Touches and keys as the window reports them, with the second touch that Alt adds.
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/device/input.h"
#include "engine/ui/pointer_input.h"
#include "support/world.h"

namespace engine {
namespace {

// Pins the screen to 1000 x 600 for each test and restores the size it found, because the
// resolution is static state that later tests would inherit. The mirrored positions below rest on
// this size, which puts the centre at (500, 300).
class InputTest : public quill::test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    width_ = Screen::width();
    height_ = Screen::height();
    Screen::SetResolution(1000, 600);
  }
  void TearDown() override {
    Screen::SetResolution(width_, height_);
    WorldTest::TearDown();
  }

 private:
  int width_ = 0, height_ = 0;
};

TEST_F(InputTest, TheMouseIsTouchZeroThroughItsPhasesAndReachesThePointer) {
  Input::MouseButton(0, true, {100, 200});
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(PointerInput::pressed());
  Input::MouseMoved({110, 200});
  ASSERT_EQ(Input::touchCount(), 1);
  // Press and move fall in one frame: the position follows to (110, 200) while the phase holds, so
  // code that looks once a frame still sees the start.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began) << "a touch that began keeps Began for its frame";
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{110, 200}));
  Input::NextFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Input::MouseMoved({130, 190});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta runs from (110, 200), where the previous frame ended, to (130, 190).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{20, -10}));
  Input::MouseButton(0, false, {130, 190});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Input::NextFrame();
  // An ended touch stays readable for the frame it ended in and is dropped by NextFrame.
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(0).fingerId, Touch{}.fingerId) << "out of range reads a default touch";
}

TEST_F(InputTest, AltAddsAMirroredTouchSoDraggingPinchesAndTwists) {
  struct Case {
    bool altFirst;  // Alt held before the press, or pressed while the mouse is held
  };
  for (Case c : {Case{true}, Case{false}}) {
    // Each case ends with a release but no NextFrame, so without this the ended touch would leak
    // into the next case.
    Input::Reset();
    if (c.altFirst) Input::Key("left alt", true);
    Input::MouseButton(0, true, {400, 200});
    if (!c.altFirst) Input::Key("left alt", true);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // The mirror is the screen size less the position: (1000 - 400, 600 - 200).
    EXPECT_EQ(Input::GetTouch(1).position, (Vector2{600, 400})) << "mirrored about the centre (500, 300)";
    Input::NextFrame();
    // Moving away from the centre spreads the fingers: a pinch outwards.
    Input::MouseMoved({300, 100});
    EXPECT_EQ(Input::GetTouch(1).position, (Vector2{700, 500}));
    // The mouse moved by (-100, -100), so the mirrored finger moves by the opposite.
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, (Vector2{100, 100}));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    // Letting Alt go lifts the second finger only.
    Input::Key("left alt", false);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_NE(Input::GetTouch(0).phase, TouchPhase::Ended);
    Input::NextFrame();
    EXPECT_EQ(Input::touchCount(), 1);
    Input::MouseButton(0, false, {300, 100});
  }
}

TEST_F(InputTest, KeysCountOnceDownAndRepeatsAreIgnored) {
  Input::Key("space", true);
  Input::Key("space", true);
  EXPECT_TRUE(Input::GetKeyDown("space"));
  EXPECT_TRUE(Input::anyKey());
  Input::NextFrame();
  Input::Key("space", true);  // a repeat while held
  EXPECT_FALSE(Input::GetKeyDown("space"));
  EXPECT_TRUE(Input::GetKey("space"));
  Input::Key("space", false);
  EXPECT_TRUE(Input::GetKeyUp("space"));
  // Releasing the only held key clears anyKey at once, in the same frame that reports the key as
  // up.
  EXPECT_FALSE(Input::anyKey());
}

}  // namespace
}  // namespace engine
