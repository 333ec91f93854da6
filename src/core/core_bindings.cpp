/*
 * Hands one script host to each core class's Bind function in turn.
 */
#include "core/core_bindings.h"

void BindCoreClasses(engine::ScriptHost& host) {
  BindBuilderHelper(host);
  BindFernDebug(host);
  BindFernPath(host);
  BindFernIOSync(host);
  BindStreamingAssets(host);
  BindVersions(host);
  BindCrc32Helper(host);
}
