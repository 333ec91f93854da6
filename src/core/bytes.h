#pragma once
// The host's byte block: file contents, digests, network bodies.
#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
