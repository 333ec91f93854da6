/*
 * Keeps one listener list per event type, created on first request, and invokes the matching list
 * when an event arrives.
 */
#include "engine/ui/event_trigger.h"

#include "engine/ui/event_system.h"

namespace engine {

// The returned reference holds only until another type is added, since growing the vector can move
// its entries.
EventTrigger::Event& EventTrigger::Listeners(Type type) {
  for (auto& [t, e] : triggers_)
    if (t == type) return e;
  return triggers_.emplace_back(type, Event{}).second;
}

void EventTrigger::Fire(Type type, const PointerEventData& d) {
  for (auto& [t, e] : triggers_)
    if (t == type) {
      Event event = e;  // a listener may add triggers
      event.Invoke(d);
      return;
    }
}

// Selection data has no pointer state, so the current system's is sent, or default data when there
// is none.
void EventTrigger::FireSelection(Type type, BaseEventData&) {
  EventSystem* system = EventSystem::current();
  Fire(type, system ? system->pointer() : PointerEventData{});
}

}  // namespace engine
