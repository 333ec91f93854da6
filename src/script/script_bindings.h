#pragma once
// The script host's own classes as scripts see them. Each Bind* lives beside its class.
#include "engine/lua/script_host.h"

// The host classes below the script host (build settings, files) come first.
void BindCoreClasses(engine::ScriptHost& host);

void BindLuaAsset(engine::ScriptHost& host);      // LuaAsset
void BindLuaBehaviour(engine::ScriptHost& host);  // LuaBehaviour, Injection
void BindFernTID(engine::ScriptHost& host);       // Fern.TID
void BindLuaDock(engine::ScriptHost& host);       // LuaDock, Coroutine_Runner, IEnumeratorHolder, COROUTINE
void BindTestBattle(engine::ScriptHost& host);    // TestBattle, TestBattleUnit

// Everything the host gives its scripts, bases first.
void BindScriptClasses(engine::ScriptHost& host);
