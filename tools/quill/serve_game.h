#pragma once
// quill serve --game-port P [--key-seed N] [--key-prefix TEXT]: the development game server,
// until the process is interrupted.
#include "options.h"

int ServeGame(const Options& options);
