// Common as scripts see it: curve keys as tables of {time, value, in-tangent, out-tangent}.
#include "engine/lua/bind.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "platform/shortcuts/common.h"

namespace {

using Keys = std::vector<std::vector<double>>;

// "Copy" is registered twice: the plain form returns the new object, the form with a trailing type
// name returns a component of it.
const engine::lua::Registration<Common> common("Common", [](engine::lua::ClassBuilder<Common>& cls) {
  // The nested vectors turn into a JSON array of arrays, so a key with three numbers is still
  // caught by the check in JsonData2Curve.
  cls.Static("JsonData2Curve", [](Keys keys) { return Common::JsonData2Curve(keys); })
      .Static("Json2Curve", &Common::Json2Curve)
      .Static("Curve2JsonData", [](const engine::AnimationCurve& curve) { return Common::Curve2JsonData(curve).get<Keys>(); })
      .Static("Curve2JsonString", &Common::Curve2JsonString)
      .Static("Copy", &Common::Copy)
      .Static("Copy", [](const engine::GameObject* original, engine::Transform* parent, engine::lua::TypeNameArg type) -> engine::Component* {
        // The type name is resolved before anything is copied. The component is then looked up on
        // the copy, not on the original.
        const engine::ComponentType& component = engine::lua::RequireComponentType(type.name);
        engine::GameObject* copy = Common::Copy(original, parent);
        return copy ? component.find(*copy) : nullptr;
      });
});

}  // namespace
