#pragma once
// Assets the loader stopped counting but did not destroy (object templates, the texture under a
// released sprite). They stay with their bundle while it is open; once it is closed they belong
// to the runtime store, and UnloadUnusedAssets() destroys them unless the loader holds them again.
#include "engine/asset/asset.h"

namespace Quill {

void KeepUntilUnused(engine::Asset* asset);
void UnloadUnusedAssets();

}  // namespace Quill
