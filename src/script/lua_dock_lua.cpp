// LuaDock, Coroutine_Runner, IEnumeratorHolder and COROUTINE as scripts see them.
#include "core/singleton/coroutine.h"
#include "engine/lua/bind.h"
#include "engine/object/component_types.h"
#include "script/coroutine_runner.h"
#include "script/lua_dock.h"
#include "script/lua_routine.h"
#include "script/script_bindings.h"

namespace {
struct DockHandle {};
}  // namespace

void BindLuaDock(engine::ScriptHost& host) {
  using engine::lua::LuaRef;
  engine::ComponentTypes::Register<Coroutine_Runner>("Coroutine_Runner");
  engine::lua::ClassBuilder<IEnumeratorHolder>(host, "IEnumeratorHolder")
      .Static("New", [](LuaRef function) { return IEnumeratorHolder{std::move(function)}; })
      .Property("routine", &IEnumeratorHolder::routine);
  engine::lua::ClassBuilder<Coroutine_Runner>(host, "Coroutine_Runner", engine::lua::Base<engine::Behaviour>())
      .Method("StartCoroutine", [](Coroutine_Runner& runner, const IEnumeratorHolder& holder) {
        runner.StartCoroutine(RunLuaRoutine(holder.routine));
      })
      .Method("StartCoroutine", [](Coroutine_Runner& runner, LuaRef function) {
        runner.StartCoroutine(RunLuaRoutine(std::move(function)));
      })
      .Method("StopAllCoroutines", [](Coroutine_Runner& runner) { runner.StopAllCoroutines(); });
  engine::lua::ClassBuilder<COROUTINE>(host, "COROUTINE", engine::lua::Base<engine::Behaviour>())
      .Static("Active", [](const IEnumeratorHolder& holder) { COROUTINE::Active(RunLuaRoutine(holder.routine)); })
      .Static("Active", [](LuaRef function) { COROUTINE::Active(RunLuaRoutine(std::move(function))); });
  // Scripts hold the process's one dock through a handle of no state of its own.
  engine::lua::ClassBuilder<DockHandle>(host, "LuaDock")
      .StaticProperty("Ins", [] { return DockHandle{}; })
      .Property("Folder", [](const DockHandle&) { return LuaDock::Ins().Folder(); })
      .Method("ReloadBundle", [](const DockHandle&) { LuaDock::Ins().ReloadBundle(); });
}
