#pragma once
// The resource classes as scripts see them. Each Bind* lives beside its class.
#include "engine/lua/script_host.h"

void BindSRC(engine::ScriptHost& host);              // SRC
void BindResourceManager(engine::ScriptHost& host);  // Quill.ResourceManager
