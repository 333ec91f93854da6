#include "script/script_bindings.h"

void BindScriptClasses(engine::ScriptHost& host) {
  BindCoreClasses(host);
  BindLuaAsset(host);
  BindLuaBehaviour(host);
  BindFernTID(host);
  BindLuaDock(host);
  BindTestBattle(host);
}
