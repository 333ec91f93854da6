// MaxFPS as scripts see it: its one saved field.
#include "boot/max_fps.h"
#include "engine/lua/bind.h"

namespace {

const engine::lua::Registration<MaxFPS, engine::Behaviour> maxFPS("MaxFPS");

}  // namespace
