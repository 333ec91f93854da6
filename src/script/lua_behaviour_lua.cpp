// LuaBehaviour and Injection as scripts see them.
#include "engine/lua/bind.h"
#include "engine/object/component_types.h"
#include "script/lua_behaviour.h"
#include "script/script_bindings.h"

void BindLuaBehaviour(engine::ScriptHost& host) {
  engine::ComponentTypes::Register<LuaBehaviour>("LuaBehaviour");
  engine::lua::ClassBuilder<Injection>(host, "Injection")
      .Constructor<>()
      .Property("name", &Injection::name)
      .Property("value", [](const Injection& i) { return i.value.get(); },
                [](Injection& i, engine::GameObject* go) { i.value = go; });
  engine::lua::ClassBuilder<LuaBehaviour>(host, "LuaBehaviour", engine::lua::Base<engine::Behaviour>())
      .Property("luaScript", [](const LuaBehaviour& b) { return b.luaScript.get(); },
                [](LuaBehaviour& b, LuaAsset* a) { b.luaScript = a; })
      .Property("injections", &LuaBehaviour::injections);
}
