/*
 * Runs the binders of all groups on one host, in a fixed order.
 */
#include "script/script_bindings.h"

#include "resources/resources_bindings.h"
#include "update/update_bindings.h"

// A binder added here belongs after those that bind the bases of its classes.
void BindScriptClasses(engine::ScriptHost& host) {
  BindCoreClasses(host);
  BindUpdateClasses(host);
  BindSRC(host);
  BindResourceManager(host);
  BindWebDownloader(host);
  BindSRCFixer(host);
  BindSRCFixerExt(host);
  BindWWW2Files(host);
  BindZERO(host);
  BindLuaAsset(host);
  BindLuaBehaviour(host);
  BindFernTID(host);
  BindLuaDock(host);
  BindTestBattle(host);
}
