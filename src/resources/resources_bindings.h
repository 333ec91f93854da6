#pragma once
// The resource classes as scripts see them. Each Bind* lives beside its class.
#include "engine/lua/script_host.h"

void BindResourceManager(engine::ScriptHost& host);  // Quill.ResourceManager
