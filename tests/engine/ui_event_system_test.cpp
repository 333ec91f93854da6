/*
 * Checks which objects receive pointer events and in what order. Tests set the pointer and run a
 * frame; the current event system finds the object under it and calls the handlers there or on a
 * parent, and recorder components write what they receive to a shared log. Take returns that log
 * and empties it, so a comparison covers what happened since the one before. Hover lasts between
 * taps, so an expected list depends on where the pointer was left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_input.h"
#include "ui_fixture.h"

namespace engine {
namespace {

// One log for all recorders in the process. It outlives a single test, so the fixture clears it in
// SetUp.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Records the pointer events its object receives, as "object:event".
class Pressable : public Behaviour,
                  public IPointerEnterHandler,
                  public IPointerExitHandler,
                  public IPointerDownHandler,
                  public IPointerUpHandler,
                  public IPointerClickHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerExit(PointerEventData&) override { Note("exit"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }

 protected:
  void Note(const char* what) { Log().push_back(gameObject()->name() + ":" + what); }
};

// Adds the drag and drop events to those of Pressable. An object with this component can be
// dragged, so a long move turns its press into a drag; tests that need a press without a drag use
// Pressable.
class Recorder final : public Pressable, public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IDropHandler {
 public:
  void OnBeginDrag(PointerEventData&) override { Note("begindrag"); }
  void OnDrag(PointerEventData&) override { Note("drag"); }
  void OnEndDrag(PointerEventData&) override { Note("enddrag"); }
  void OnDrop(PointerEventData&) override { Note("drop"); }
};

// Fixture with an empty log, a canvas that can be hit and one event system. Targets are 100 x 100
// images, so one centred at x covers x - 50 to x + 50.
class PointerDispatch : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Log().clear();
    canvas_ = MakeCanvas();
    canvas_->gameObject()->AddComponent<GraphicRaycaster>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  // An image of 100 x 100 centred `x` pixels right of the screen's centre.
  template <class R = Recorder>
  Image* Target(GameObject* parent, const std::string& name, float x, bool record = true) {
    Image* image = Make<Image>(parent, name, {100, 100}, {x, 0});
    // Without a recorder the image can still be hit but handles nothing itself, which is what the
    // bubbling tests need.
    if (record) image->gameObject()->AddComponent<R>();
    return image;
  }
  static Vector2 At(float x, float y = 0) { return {667 + x, 375 + y}; }
  // Leaves the log empty, so calling it for its effect alone discards events a test does not care
  // about.
  std::vector<std::string> Take() { return std::exchange(Log(), {}); }
  void Tap(Vector2 where) {
    PointerInput::Press(where);
    Frames(1);
    PointerInput::Release(where);
    Frames(1);
  }
  Canvas* canvas_ = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(PointerDispatch, ThePressGoesToTheTopmostRaycastTarget) {
  Target(canvas_->gameObject(), "under", 0);
  Image* over = Target(canvas_->gameObject(), "over", 20);  // later sibling: drawn on top
  // Both images cover this point: under spans -50 to 50 and over spans -30 to 70.
  Tap(At(10));
  // A press that arrives together with a new hover is reported before the enter.
  EXPECT_EQ(Take(), (Events{"over:down", "over:enter", "over:up", "over:click"}));

  over->raycastTarget = false;  // no longer a target: the press passes through
  // Moves off both images and drops the exit this causes, so the next tap starts with nothing
  // hovered.
  PointerInput::Move(At(-200));
  Frames(1);
  Take();
  Tap(At(10));
  EXPECT_EQ(Take(), (Events{"under:down", "under:enter", "under:up", "under:click"}));

  over->raycastTarget = true;
  auto* group = over->gameObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  Tap(At(10));
  // No enter this time, since the pointer has stayed over the same image since the last tap.
  EXPECT_EQ(Take(), (Events{"under:down", "under:up", "under:click"}));
  Tap(At(300));  // nothing there
  EXPECT_EQ(Take(), (Events{"under:exit"}));
}

TEST_F(PointerDispatch, OnlyTheCurrentEventSystemReadsThePointer) {
  // The fixture's event system still exists beside this one. If both read the pointer, the log
  // would hold events twice.
  EventSystem* second = GameObject::Create("second")->AddComponent<EventSystem>();
  EXPECT_EQ(EventSystem::current(), second);
  Target(canvas_->gameObject(), "once", 0);
  Tap(At(0));
  EXPECT_EQ(Take(), (Events{"once:down", "once:enter", "once:up", "once:click"}));
}

// Destroys the children of its object when pressed.
class Clearer final : public Behaviour, public IPointerDownHandler {
 public:
  void OnPointerDown(PointerEventData&) override {
    while (gameObject()->childCount() > 0) Object::DestroyImmediate(gameObject()->GetChild(0));
  }
};

TEST_F(PointerDispatch, AHandlerMayDestroyTheObjectThatWasHit) {
  // The panel carries a Clearer in place of a recorder, so the log stays empty throughout; the
  // test is about surviving the destruction.
  Image* panel = Target<Clearer>(canvas_->gameObject(), "panel", 0);
  Target(panel->gameObject(), "icon", 0, false);
  Tap(At(0));  // the icon is gone before the press is recorded: nothing dangles
  EXPECT_EQ(panel->gameObject()->childCount(), 0u);
  EXPECT_EQ(Take(), Events{});
  Tap(At(0));  // the panel itself is hit now
  EXPECT_EQ(Take(), Events{});
}

TEST_F(PointerDispatch, EventsBubbleToTheFirstParentWithAHandler) {
  Image* panel = Target(canvas_->gameObject(), "panel", 0);
  Target(panel->gameObject(), "icon", 0, false);
  Tap(At(0));
  // The icon is hit but has no handler, so the events, click included, are reported by the panel.
  EXPECT_EQ(Take(), (Events{"panel:down", "panel:enter", "panel:up", "panel:click"}));
}

TEST_F(PointerDispatch, AClickNeedsTheReleaseOverThePressedObject) {
  Target<Pressable>(canvas_->gameObject(), "a", -100);
  Target<Pressable>(canvas_->gameObject(), "b", 100);
  PointerInput::Press(At(-100));
  Frames(1);
  // At 100 to the side but also 100 up, the point is above b, whose image reaches only 50 up.
  PointerInput::Move(At(100, 100));  // off both; nothing here drags
  Frames(1);
  PointerInput::Release(At(100));
  Frames(1);
  // The up goes to a, which took the press, though the pointer is over b by then. As the two
  // differ, neither gets a click.
  EXPECT_EQ(Take(), (Events{"a:down", "a:enter", "a:exit", "a:up", "b:enter"}));
  Tap(At(100));
  EXPECT_EQ(Take(), (Events{"b:down", "b:up", "b:click"}));
}

TEST_F(PointerDispatch, ADragBeginsPastTheThresholdAndThenTheReleaseDoesNotClick) {
  Target(canvas_->gameObject(), "card", 0);
  Target(canvas_->gameObject(), "slot", 300);
  PointerInput::Press(At(0));
  Frames(1);
  // The threshold is measured from the press position: 6 pixels are too few, while the 12 below
  // are enough.
  PointerInput::Move(At(6));  // within 10 pixels
  Frames(1);
  EXPECT_EQ(Take(), (Events{"card:down", "card:enter"}));
  PointerInput::Move(At(12));
  Frames(1);
  // The frame that begins the drag also delivers its first drag event.
  EXPECT_EQ(Take(), (Events{"card:begindrag", "card:drag"}));
  PointerInput::Move(At(300));
  Frames(1);
  PointerInput::Release(At(300));
  Frames(1);
  // The dragged card keeps receiving drag, up and enddrag while the slot under the pointer gets
  // the drop, which comes before enddrag. No click follows, for a drag has taken place.
  EXPECT_EQ(Take(), (Events{"card:exit", "slot:enter", "card:drag", "card:up", "slot:drop", "card:enddrag"}));
}

TEST_F(PointerDispatch, EnterAndExitFollowThePointerThroughTheHierarchy) {
  Image* panel = Target(canvas_->gameObject(), "panel", 0);
  // Widened to span -300 to 300, so that both children lie inside it with a gap between them.
  panel->rectTransform()->SetSizeDelta({600, 200});
  Target(panel->gameObject(), "left", -100);
  Target(panel->gameObject(), "right", 100);
  PointerInput::Move(At(-100));
  Frames(1);
  // Enter goes from the hit object outwards to its parent, and exit below follows the same order.
  EXPECT_EQ(Take(), (Events{"left:enter", "panel:enter"}));
  PointerInput::Move(At(100));
  Frames(1);
  EXPECT_EQ(Take(), (Events{"left:exit", "right:enter"}));  // still inside the panel
  PointerInput::Move(At(1000));
  Frames(1);
  EXPECT_EQ(Take(), (Events{"right:exit", "panel:exit"}));
}

TEST_F(PointerDispatch, TheCanvasThatSortsHigherIsHitFirst) {
  Canvas* top = MakeCanvas("top");
  top->gameObject()->AddComponent<GraphicRaycaster>();
  Target(top->gameObject(), "popup", 0);
  Target(canvas_->gameObject(), "page", 0);
  Tap(At(0));
  // With no sorting order set, the canvas enabled later draws on top and so is hit first.
  EXPECT_EQ(Take(), (Events{"popup:down", "popup:enter", "popup:up", "popup:click"}));
  canvas_->SetSortingOrder(5);
  Tap(At(0));
  // The pointer has not moved, but the object under it has changed with the sorting order, so the
  // hover passes from popup to page, after the down.
  EXPECT_EQ(Take(), (Events{"page:down", "popup:exit", "page:enter", "page:up", "page:click"}));
}

TEST_F(PointerDispatch, AnEventTriggerPassesEachEventToItsListeners) {
  Image* image = Target(canvas_->gameObject(), "trigger", 0, false);
  auto* trigger = image->gameObject()->AddComponent<EventTrigger>();
  std::vector<std::string> seen;
  trigger->Listeners(EventTrigger::Type::PointerDown).AddListener([&](const PointerEventData& d) {
    seen.push_back("down " + std::to_string(static_cast<int>(d.position.x)));
  });
  trigger->Listeners(EventTrigger::Type::PointerClick).AddListener([&](const PointerEventData& d) {
    seen.push_back("click " + std::to_string(d.clickCount));
  });
  Tap(At(0));
  Tap(At(0));
  // 667 is the x of the screen's centre in pixels. The second tap follows at once on the same
  // object, so its click count goes up to 2.
  EXPECT_EQ(seen, (std::vector<std::string>{"down 667", "click 1", "down 667", "click 2"}));
}

}  // namespace
}  // namespace engine
