#pragma once
// The resource classes as scripts see them. Each Bind* lives beside its class.
#include <memory>
#include <vector>

#include "engine/lua/script_host.h"

class WebDownloader;

void BindSRC(engine::ScriptHost& host);              // SRC
void BindResourceManager(engine::ScriptHost& host);  // Quill.ResourceManager
void BindWebDownloader(engine::ScriptHost& host);    // WebDownloader
void BindSRCFixer(engine::ScriptHost& host);         // SRCFixer
void BindSRCFixerExt(engine::ScriptHost& host);      // SRCFixerExt
void BindWWW2Files(engine::ScriptHost& host);        // WWW2Files
void BindZERO(engine::ScriptHost& host);             // ZERO

// A run's workers as the handles scripts hold.
std::vector<WebDownloader*> WorkersOf(const std::vector<std::unique_ptr<WebDownloader>>& list);
