// LuaBehaviour and Injection as scripts see them.
#include "engine/lua/bind.h"
#include "script/lua_behaviour.h"

namespace {

// The value goes through a getter and a setter because the field is a Ref, while scripts pass
// plain objects.
const engine::lua::Registration<Injection> injection("Injection", [](engine::lua::ClassBuilder<Injection>& cls) {
  cls.Constructor<>()
      .Property("name", &Injection::name)
      .Property("value", [](const Injection& i) { return i.value.get(); },
                [](Injection& i, engine::GameObject* go) { i.value = go; });
});

// Awake reads this list once to set the script's globals, so an entry added later does not become
// one.
const engine::lua::Registration<LuaBehaviour, engine::Behaviour> luaBehaviour("LuaBehaviour", [](engine::lua::ClassBuilder<LuaBehaviour>& cls) {
  cls.Property("injections", &LuaBehaviour::injections);
});

}  // namespace
