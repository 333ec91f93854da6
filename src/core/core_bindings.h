#pragma once
// The core host classes as scripts see them. Each Bind* lives beside its class.
#include "engine/lua/script_host.h"

void BindBuilderHelper(engine::ScriptHost& host);  // BuilderHelper
void BindFernDebug(engine::ScriptHost& host);      // FernDebug
void BindFernPath(engine::ScriptHost& host);       // FernPath
void BindFernIOSync(engine::ScriptHost& host);     // FernIOSync
void BindStreamingAssets(engine::ScriptHost& host);  // STREAMINGASSETS
void BindVersions(engine::ScriptHost& host);       // Version, GameUtility (comparisons)
void BindCrc32Helper(engine::ScriptHost& host);    // Crc32Helper

void BindCoreClasses(engine::ScriptHost& host);
