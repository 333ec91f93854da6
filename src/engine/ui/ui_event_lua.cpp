// The controls' events as scripts see them. A script function added twice is one listener, and
// `RemoveListener(f)` removes that function.
#include "engine/lua/bind.h"
#include "engine/ui/ui_event.h"

namespace engine::lua {
namespace {

// Gives each event type the same script members, with A supplying the argument types; the
// registrations below instantiate it once per event. The address of a script's function serves as
// the listener key, both for adding and for removing.
template <class... A>
void EventMembers(ClassBuilder<UIEvent<A...>>& cls) {
  using Event = UIEvent<A...>;
  cls.template Constructor<>()
      .Method("AddListener",
              [](Event& e, Callback<void(A...)> f) {
                const void* key = f.function().address();
                // RemoveListener(key) matches nothing for a null key, so such a listener could not
                // be taken off again by its function.
                if (!key) return;
                // Removing first keeps one entry per function and moves a repeated one to the end:
                // adding f, g, f leaves g, f.
                e.RemoveListener(key);
                e.AddListener(f, key);
              })
      .Method("RemoveListener", [](Event& e, Callback<void(A...)> f) { e.RemoveListener(f.function().address()); })
      .Method("RemoveAllListeners", &Event::RemoveAllListeners)
      .Method("Invoke", [](const Event& e, A... a) { e.Invoke(a...); })
      .Property("listenerCount", &Event::listenerCount);
}

const Registration<ButtonClickedEvent> buttonClicked("engine.ButtonClickedEvent", EventMembers<>);
const Registration<ToggleEvent> toggleEvent("engine.ToggleEvent", EventMembers<bool>);
const Registration<SliderEvent> sliderEvent("engine.SliderEvent", EventMembers<float>);
const Registration<InputFieldEvent> inputFieldEvent("engine.InputFieldEvent", EventMembers<std::string>);
const Registration<ScrollRectEvent> scrollRectEvent("engine.ScrollRectEvent", EventMembers<Vector2>);

}  // namespace
}  // namespace engine::lua
