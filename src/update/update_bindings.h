#pragma once
// The hot update's records and downloaders as scripts see them. Each Bind* lives beside its
// class.
#include "engine/lua/script_host.h"

void BindSRCMain(engine::ScriptHost& host);      // SRCEntry, SRCMain
void BindSRCRevision(engine::ScriptHost& host);  // SRCRevision, SRCRevision.Item
void BindSRCEnv(engine::ScriptHost& host);       // SRCEnv
void BindWWW2FilesEx(engine::ScriptHost& host);  // WWW2FilesEx

void BindUpdateClasses(engine::ScriptHost& host);
