// LuaDock, Coroutine_Runner, IEnumeratorHolder and COROUTINE as scripts see them.
#include "core/singleton/coroutine.h"
#include "engine/lua/bind.h"
#include "script/coroutine_runner.h"
#include "script/lua_dock.h"
#include "script/lua_routine.h"

namespace {

using engine::lua::LuaRef;

// Scripts hold the process's one dock through a handle of no state of its own.
struct DockHandle {};

// Each call looks up the dock anew and ignores the handle, so a handle that a script keeps stays
// usable after the environment is located again.
const engine::lua::Registration<DockHandle> dock("LuaDock", [](engine::lua::ClassBuilder<DockHandle>& cls) {
  cls.StaticProperty("Ins", [] { return DockHandle{}; })
      .Property("Folder", [](const DockHandle&) { return LuaDock::Ins().Folder(); })
      .Method("Locate", [](const DockHandle&, std::string folder) { LuaDock::Ins().Locate(folder); })
      .Method("ReloadBundle", [](const DockHandle&) { LuaDock::Ins().ReloadBundle(); });
});

// New accepts a value of whatever type without a check. RunLuaRoutine ends at once when it is not
// a function, so a wrong argument shows up as a routine that does nothing, with no error logged.
const engine::lua::Registration<IEnumeratorHolder> enumeratorHolder("IEnumeratorHolder", [](engine::lua::ClassBuilder<IEnumeratorHolder>& cls) {
  cls.Static("New", [](LuaRef function) { return IEnumeratorHolder{std::move(function)}; })
      .Property("routine", &IEnumeratorHolder::routine);
});

// StartCoroutine takes a holder or a bare function. The holder's reference is copied, not moved,
// so one holder can start several routines, each with a Lua thread of its own.
const engine::lua::Registration<Coroutine_Runner, engine::Behaviour> coroutineRunner("Coroutine_Runner", [](engine::lua::ClassBuilder<Coroutine_Runner>& cls) {
  cls.Method("StartCoroutine", [](Coroutine_Runner& runner, const IEnumeratorHolder& holder) {
        runner.StartCoroutine(RunLuaRoutine(holder.routine));
      })
      .Method("StartCoroutine", [](Coroutine_Runner& runner, LuaRef function) {
        runner.StartCoroutine(RunLuaRoutine(std::move(function)));
      })
      .Method("StopAllCoroutines", [](Coroutine_Runner& runner) { runner.StopAllCoroutines(); });
});

// Active accepts the same two forms as StartCoroutine and returns nothing, so the script gets no
// handle to the routine it started.
const engine::lua::Registration<COROUTINE, engine::Behaviour> coroutine("COROUTINE", [](engine::lua::ClassBuilder<COROUTINE>& cls) {
  cls.StaticProperty("Ins", [] { return COROUTINE::Ins(); })
      .StaticProperty("Instance", [] { return COROUTINE::Instance(); })
      .Static("GetInstance", [] { return COROUTINE::GetInstance(); })
      .Static("Active", [](const IEnumeratorHolder& holder) { COROUTINE::Active(RunLuaRoutine(holder.routine)); })
      .Static("Active", [](LuaRef function) { COROUTINE::Active(RunLuaRoutine(std::move(function))); });
});

}  // namespace
