#pragma once
// The build target a resource set was made for. Carried and copied, never tested: the text form
// holds the number only, so any int32 read from a manifest is kept as it is.
#include <cstdint>

enum class AssetType : std::int32_t {
  NoTarget = -2,
  Android = 13,
};
