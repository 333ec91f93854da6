#pragma once
// The component of the "Coroutine_Runner" object, on which scripts start routines. It has no
// fields or behaviour of its own.
#include "engine/loop/behaviour.h"

class Coroutine_Runner : public engine::Behaviour {};
