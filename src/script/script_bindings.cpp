#include "script/script_bindings.h"

#include "resources/resources_bindings.h"

void BindScriptClasses(engine::ScriptHost& host) {
  BindCoreClasses(host);
  BindSRC(host);
  BindResourceManager(host);
  BindLuaAsset(host);
  BindLuaBehaviour(host);
  BindFernTID(host);
  BindLuaDock(host);
  BindTestBattle(host);
}
