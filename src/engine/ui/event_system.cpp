/*
 * Keeps the stack of enabled event systems and turns polled pointer input into handler calls. Each
 * frame Process raycasts, then runs press, release, enter/exit and drag in that order, and
 * finishes with the selected object. The steps share one PointerEventData, which carries the
 * press, drag and hover state from frame to frame and is passed to the pointer handlers by
 * reference, so a handler can change what later steps do. Objects are kept as handles and looked
 * up again after handler calls.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/loop/time.h"
#include "engine/object/fields.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/pointer_input.h"

namespace engine {
namespace {

// Kept in the order of enabling, so the last entry is the current system. When it is disabled, the
// one enabled before it takes over.
std::vector<Ref<EventSystem>>& Enabled() {
  static std::vector<Ref<EventSystem>> systems;
  return systems;
}

using EE = ExecuteEvents;

// An object counts as its own ancestor; a null `go` gives false.
bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* go) {
  for (; go; go = go->parent())
    if (go == ancestor) return true;
  return false;
}

}  // namespace

EventSystem* EventSystem::current() {
  auto& systems = Enabled();
  // Handles of destroyed systems go first, so that the last entry is a live one.
  std::erase_if(systems, [](const Ref<EventSystem>& s) { return !s; });
  return systems.empty() ? nullptr : systems.back().get();
}

void EventSystem::OnEnable() { Enabled().emplace_back(this); }

void EventSystem::OnDisable() {
  std::erase_if(Enabled(), [this](const Ref<EventSystem>& s) { return !s || s.get() == this; });
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  // A select handler that selects something else would recurse.
  if (selecting_ || go == selected_.get()) return;
  // While this is set, calls made from select or deselect handlers are dropped, not queued for
  // later.
  selecting_ = true;
  BaseEventData data;
  EE::Execute<IDeselectHandler>(selected_.get(), data, [](IDeselectHandler& h, BaseEventData& d) { h.OnDeselect(d); });
  // The switch happens between the two calls: OnDeselect still sees the old object as the
  // selection, and OnSelect already sees the new one.
  selected_ = go;
  EE::Execute<ISelectHandler>(go, data, [](ISelectHandler& h, BaseEventData& d) { h.OnSelect(d); });
  selecting_ = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(const PointerEventData& data) const {
  std::vector<RaycastResult> results;
  for (BaseRaycaster* r : BaseRaycaster::All())
    if (r->isActiveAndEnabled()) r->Raycast(data, results);
  // Sorting order, then render order, decide between different raycasters, so a hit with sorting
  // order 5 precedes one with 2 whatever their depths. Otherwise the greater depth wins, then the
  // smaller distance, then the lower index. Complete ties keep the order in which the raycasters
  // added them.
  std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.module != b.module) {
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
      if (a.renderOrder != b.renderOrder) return a.renderOrder > b.renderOrder;
    }
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
  });
  return results;
}

// Answers from the last enter/exit pass, not from a new raycast. It turns false if the entered
// object is destroyed.
bool EventSystem::IsPointerOverGameObject() const { return pointer_.pointerEnter.get() != nullptr; }

void EventSystem::Process() {
  // Only the current event system reads the pointer, so a second one does not repeat events.
  if (current() != this) return;
  PointerEventData& p = pointer_;
  Vector2 position = PointerInput::position();
  p.pointerId = -1;
  // Has to come before the position is overwritten: moving from x 100 to x 112 gives a delta of
  // 12.
  p.delta = position - p.position;
  p.position = position;
  p.Reset();
  auto hits = RaycastAll(p);
  // With no hits the empty result makes currentObject() null, which the steps below take as
  // pointing at nothing.
  p.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();

  // The hit object is read again after each step: a handler may have destroyed it.
  if (PointerInput::pressedThisFrame()) Press(p.currentObject());
  if (PointerInput::releasedThisFrame()) Release(p.currentObject());
  // Comes after both this-frame queries, so a press and a release that arrive in the same frame
  // are both handled.
  PointerInput::EndFrame();
  EnterAndExit(p.currentObject());
  if (PointerInput::pressed()) Drag();

  // Read after the pointer steps, so an object selected by this frame's press already gets its
  // update now.
  if (GameObject* selected = selected_.get()) {
    BaseEventData data;
    EE::Execute<IUpdateSelectedHandler>(selected, data,
                                        [](IUpdateSelectedHandler& h, BaseEventData& d) { h.OnUpdateSelected(d); });
  }
}

void EventSystem::Press(GameObject* hit) {
  PointerEventData& p = pointer_;
  p.eligibleForClick = true;
  p.delta = {};
  p.dragging = false;
  p.useDragThreshold = true;
  p.pressPosition = p.position;
  p.pointerPressRaycast = p.pointerCurrentRaycast;
  // Pressing elsewhere than the selection drops it.
  if (EE::GetEventHandler<ISelectHandler>(hit) != selected_.get()) SetSelectedGameObject(nullptr);

  Ref<GameObject> pressed = EE::ExecuteHierarchy<IPointerDownHandler>(
      hit, p, [](IPointerDownHandler& h, PointerEventData& d) { h.OnPointerDown(d); });
  // The down handler may have destroyed the hit object, so it is read again through its handle.
  hit = p.currentObject();
  if (!pressed) pressed = EE::GetEventHandler<IPointerClickHandler>(hit);
  double now = Time::unscaledTime();
  // Compares with the previous press, not the first of the series. Presses on one object at 1.0,
  // 1.2 and 1.4 seconds count 1, 2, 3; another at 1.8 starts again at 1. A press that no object
  // takes counts as 1.
  if (pressed && pressed == lastPress_ && now - p.clickTime < kMultiClickSeconds) {
    ++p.clickCount;
  } else {
    p.clickCount = 1;
  }
  p.clickTime = now;
  lastPress_ = pressed;
  p.pointerPress = pressed;
  p.rawPointerPress = hit;
  // Looked up separately from the press, so a button inside a scrolling area can take the press
  // while the area becomes the drag target.
  p.pointerDrag = EE::GetEventHandler<IDragHandler>(hit);
  if (GameObject* drag = p.dragObject())
    EE::Execute<IInitializePotentialDragHandler>(
        drag, p, [](IInitializePotentialDragHandler& h, PointerEventData& d) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Release(GameObject* hit) {
  PointerEventData& p = pointer_;
  // Goes to the object that took the press, wherever the pointer is now. With no such object,
  // Execute does nothing.
  EE::Execute<IPointerUpHandler>(p.pressObject(), p, [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
  hit = p.currentObject();
  GameObject* clickHandler = EE::GetEventHandler<IPointerClickHandler>(hit);
  // Compares handlers, not hit objects: pressing a button's label and releasing over its icon both
  // lead up to the button, so it clicks.
  if (p.pressObject() && p.pressObject() == clickHandler && p.eligibleForClick) {
    EE::Execute<IPointerClickHandler>(p.pressObject(), p,
                                      [](IPointerClickHandler& h, PointerEventData& d) { h.OnPointerClick(d); });
  } else if (p.dragObject() && p.dragging) {
    // Runs while dragging and pointerDrag are still set, so the receiver can see what is being
    // dropped.
    EE::ExecuteHierarchy<IDropHandler>(hit, p, [](IDropHandler& h, PointerEventData& d) { h.OnDrop(d); });
  }
  p.eligibleForClick = false;
  p.pointerPress = nullptr;
  p.rawPointerPress = nullptr;
  if (p.dragObject() && p.dragging)
    EE::Execute<IEndDragHandler>(p.dragObject(), p, [](IEndDragHandler& h, PointerEventData& d) { h.OnEndDrag(d); });
  // Cleared only after OnEndDrag, whose handler still finds the drag state in the data.
  p.dragging = false;
  p.pointerDrag = nullptr;
  hit = p.currentObject();
  // What the pointer entered while pressed is left and entered again from where it is now.
  if (hit != p.enterObject()) {
    EnterAndExit(nullptr);
    EnterAndExit(hit);
  }
}

void EventSystem::Drag() {
  PointerEventData& p = pointer_;
  GameObject* drag = p.dragObject();
  if (!drag) return;
  if (!p.dragging) {
    float moved = Vector2::Distance(p.pressPosition, p.position);
    // The distance is measured from the press position, not summed over frames. With a threshold
    // of 10, an offset of (6, 8) is exactly 10 and starts the drag, while (6, 7) is about 9.2 and
    // does not.
    if (p.useDragThreshold && moved < static_cast<float>(pixelDragThreshold)) return;
    EE::Execute<IBeginDragHandler>(drag, p, [](IBeginDragHandler& h, PointerEventData& d) { h.OnBeginDrag(d); });
    p.dragging = true;
  }
  // A drag ends the press: it will not click.
  if (p.pressObject() != drag) {
    // The press object gets its up event now. Clearing pointerPress afterwards keeps Release from
    // sending it a second one.
    EE::Execute<IPointerUpHandler>(p.pressObject(), p, [](IPointerUpHandler& h, PointerEventData& d) { h.OnPointerUp(d); });
    p.pointerPress = nullptr;
    p.rawPointerPress = nullptr;
  }
  // Needed also when one object takes both press and drag: it keeps its press and gets the up
  // event on release, but no click.
  p.eligibleForClick = false;
  if (GameObject* still = p.dragObject())
    EE::Execute<IDragHandler>(still, p, [](IDragHandler& h, PointerEventData& d) { h.OnDrag(d); });
}

void EventSystem::EnterAndExit(GameObject* enter) {
  PointerEventData& p = pointer_;
  auto exit = [&](GameObject* t) {
    EE::Execute<IPointerExitHandler>(t, p, [](IPointerExitHandler& x, PointerEventData& d) { x.OnPointerExit(d); });
    std::erase_if(p.hovered, [t](const Ref<GameObject>& h) { return !h || h.get() == t; });
  };
  // The deepest first, as they were entered the other way round.
  auto exitAll = [&] {
    for (GameObject* t = p.enterObject(); t; t = t->parent()) exit(t);
    // Walks a copy, because exit() erases from p.hovered.
    for (const auto& h : std::vector<Ref<GameObject>>(p.hovered)) exit(h.get());
    p.hovered.clear();
  };
  // Also taken when the old target has been destroyed. Its surviving parents in the hovered list
  // are exited here and then entered again below, since no common ancestor can be found.
  if (!enter || !p.enterObject()) {
    exitAll();
    if (!enter) {
      p.pointerEnter = nullptr;
      return;
    }
  }
  if (p.enterObject() == enter) return;
  // Objects both under the old and the new target stay entered.
  GameObject* common = nullptr;
  // Finds the nearest shared ancestor. Moving between two buttons of one panel exits the first and
  // enters the second, while the panel gets neither event.
  for (GameObject* a = p.enterObject(); a && !common; a = a->parent())
    if (IsAncestorOrSelf(a, enter)) common = a;
  for (GameObject* t = p.enterObject(); t && t != common; t = t->parent()) exit(t);
  // Set before the enter handlers run, so they already see the new target in the data.
  p.pointerEnter = enter;
  for (GameObject* t = enter; t && t != common; t = t->parent()) {
    EE::Execute<IPointerEnterHandler>(t, p, [](IPointerEnterHandler& x, PointerEventData& d) { x.OnPointerEnter(d); });
    p.hovered.emplace_back(t);
  }
}

void EventSystem::Transfer(Fields& f) { f.Field("pixelDragThreshold", pixelDragThreshold); }

}  // namespace engine
