// engine.Input and engine.Touch as scripts see them.
#include "engine/device/input.h"
#include "engine/lua/bind.h"

namespace engine::lua {
namespace {

// Scripts get getters and no setters here, so a touch is read-only to them.
const Registration<Touch> touch("engine.Touch", [](ClassBuilder<Touch>& cls) {
  cls.Property("fingerId", [](const Touch& t) { return t.fingerId; })
      .Property("position", [](const Touch& t) { return t.position; })
      .Property("deltaPosition", [](const Touch& t) { return t.deltaPosition; })
      .Property("phase", [](const Touch& t) { return t.phase; });
});

// Only the queries are bound; the window's side, such as MouseMoved, Key and NextFrame, stays out
// of scripts' reach. The lambda for `touches` returns by value, so what is passed on is a copy of
// the list and not a reference to the one NextFrame erases from.
const Registration<Input> input("engine.Input", [](ClassBuilder<Input>& cls) {
  cls.StaticProperty("touchCount", &Input::touchCount)
      .StaticProperty("touches", [] { return Input::touches(); })
      .StaticProperty("mousePosition", &Input::mousePosition)
      .StaticProperty("anyKey", &Input::anyKey)
      .Static("GetTouch", &Input::GetTouch)
      .Static("GetMouseButton", &Input::GetMouseButton)
      .Static("GetMouseButtonDown", &Input::GetMouseButtonDown)
      .Static("GetMouseButtonUp", &Input::GetMouseButtonUp)
      .Static("GetKey", &Input::GetKey)
      .Static("GetKeyDown", &Input::GetKeyDown)
      .Static("GetKeyUp", &Input::GetKeyUp);
});

}  // namespace
}  // namespace engine::lua
