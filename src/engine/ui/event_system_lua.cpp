// engine.EventSystem, its raycasters, event data, event trigger and pointer input as scripts see
// them. Event data reach scripts as copies.
#include "engine/lua/bind.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/pointer_input.h"

namespace engine::lua {
namespace {

const Registration<RaycastResult> raycastResult("engine.RaycastResult", [](ClassBuilder<RaycastResult>& cls) {
  // Read through the handle, so a script gets null once the object is destroyed, even from a
  // result it kept.
  cls.Property("gameObject", [](const RaycastResult& r) { return r.gameObject.get(); })
      .Property("distance", &RaycastResult::distance)
      .Property("index", &RaycastResult::index)
      .Property("depth", &RaycastResult::depth)
      .Property("sortingOrder", &RaycastResult::sortingOrder)
      .Property("screenPosition", &RaycastResult::screenPosition)
      .Property("isValid", &RaycastResult::isValid);
});

// The object properties use the accessor methods, which turn handles into plain pointers that are
// null for destroyed objects.
const Registration<PointerEventData> pointerEventData("engine.PointerEventData", [](ClassBuilder<PointerEventData>& cls) {
  // The constructor lets a script build its own event data, for instance to set a position and
  // pass it to a raycast. The InputButton numbers follow the C++ declaration order.
  cls.Constructor<>()
      .Enum("InputButton", {{"Left", 0}, {"Right", 1}, {"Middle", 2}})
      .Property("pointerId", &PointerEventData::pointerId)
      .Property("button", &PointerEventData::button)
      .Property("position", &PointerEventData::position)
      .Property("delta", &PointerEventData::delta)
      .Property("pressPosition", &PointerEventData::pressPosition)
      .Property("pointerEnter", &PointerEventData::enterObject)
      .Property("pointerPress", &PointerEventData::pressObject)
      .Property("pointerDrag", &PointerEventData::dragObject)
      .Property("pointerCurrentRaycast", &PointerEventData::pointerCurrentRaycast)
      .Property("pointerPressRaycast", &PointerEventData::pointerPressRaycast)
      .Property("eligibleForClick", &PointerEventData::eligibleForClick)
      .Property("dragging", &PointerEventData::dragging)
      .Property("useDragThreshold", &PointerEventData::useDragThreshold)
      .Property("clickCount", &PointerEventData::clickCount)
      .Property("clickTime", &PointerEventData::clickTime);
});

const Registration<BaseRaycaster, Behaviour> baseRaycaster("engine.BaseRaycaster", [](ClassBuilder<BaseRaycaster>& cls) {
  cls.Property("eventCamera", &BaseRaycaster::eventCamera);
});

const Registration<GraphicRaycaster, BaseRaycaster> graphicRaycaster("engine.GraphicRaycaster",
    [](ClassBuilder<GraphicRaycaster>& cls) {
      // Turns the C++ output parameter into a return value. The list holds this raycaster's hits
      // alone, in the order it added them; the ordering across raycasters is done by
      // EventSystem::RaycastAll.
      cls.Method("Raycast", [](const GraphicRaycaster& r, const PointerEventData& data) {
        std::vector<RaycastResult> hits;
        r.Raycast(data, hits);
        return hits;
      });
    });

const Registration<EventSystem, Behaviour> eventSystem("engine.EventSystem", [](ClassBuilder<EventSystem>& cls) {
  // `current` is looked up on each read, so it follows systems being enabled and disabled, and it
  // is null when none is enabled. A script that wants the pointer's latest state should read
  // `pointer` again and not keep an earlier copy.
  cls.StaticProperty("current", &EventSystem::current)
      .Property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
      .Property("pointer", &EventSystem::pointer)
      .Method("SetSelectedGameObject", &EventSystem::SetSelectedGameObject)
      .Method("RaycastAll", &EventSystem::RaycastAll)
      .Method("IsPointerOverGameObject", &EventSystem::IsPointerOverGameObject);
});

using Trigger = EventTrigger;
using TriggerListener = Callback<void(PointerEventData)>;

const Registration<Trigger, Behaviour> eventTrigger("engine.EventTrigger", [](ClassBuilder<Trigger>& cls) {
  // The values skip 7 and 11, as EventTrigger::Type does. They have to stay equal to it, because
  // the number a script passes picks the listener list.
  cls.Enum("EventTriggerType", {{"PointerEnter", 0}, {"PointerExit", 1}, {"PointerDown", 2}, {"PointerUp", 3},
                                {"PointerClick", 4}, {"Drag", 5}, {"Drop", 6}, {"UpdateSelected", 8}, {"Select", 9},
                                {"Deselect", 10}, {"InitializePotentialDrag", 12}, {"BeginDrag", 13}, {"EndDrag", 14}})
      .Method("AddListener",
              [](Trigger& t, Trigger::Type type, TriggerListener f) {
                // The function's address identifies the listener, so removal needs the same
                // function object that was added; a second closure with the same body does not
                // match.
                const void* key = f.function().address();
                // Without an address there would be no key to remove the listener by, so nothing
                // is added.
                if (!key) return;
                // Dropping an earlier entry with this key first means that adding the same
                // function twice for one type still calls it once per event.
                t.Listeners(type).RemoveListener(key);
                t.Listeners(type).AddListener(f, key);
              })
      .Method("RemoveListener", [](Trigger& t, Trigger::Type type, TriggerListener f) {
        // Looks the listener up by the same address that AddListener used as its key. Listeners()
        // creates an empty list if the type has none yet.
        t.Listeners(type).RemoveListener(f.function().address());
      });
});

const Registration<PointerInput> pointerInput("engine.PointerInput", [](ClassBuilder<PointerInput>& cls) {
  // Move, Press and Release let a script drive the pointer. EventSystem::Process acts on that
  // state when it next runs, so the resulting UI events do not come from within these calls.
  cls.Static("Move", &PointerInput::Move)
      .Static("Press", &PointerInput::Press)
      .Static("Release", &PointerInput::Release)
      .StaticProperty("position", &PointerInput::position)
      .StaticProperty("pressed", &PointerInput::pressed);
});

}  // namespace
}  // namespace engine::lua
