#pragma once
// The scripts' API reference, generated from the classes registered on a host.
#include <string>

#include "engine/lua/script_host.h"

namespace engine::lua {

// Markdown: one section per class (by name) with its base and members, each with its kind
// and signature or type.
std::string DumpApi(const ScriptHost& host);

}  // namespace engine::lua
