#pragma once
// Everything a *_lua.cpp file needs to bind its class.
#include "engine/lua/callback.h"
#include "engine/lua/class_builder.h"
#include "engine/lua/component_types.h"
#include "engine/lua/engine_bindings.h"
#include "engine/lua/script_host.h"
#include "engine/lua/value_types.h"
