#pragma once
// The process-wide finders of the assets that documents name ({"asset": name, ...}): each
// subsystem that owns assets adds one (the script host its scripts, the loader its bundles).
// A document read without a finder of its own asks these, in the order they were added.
#include "engine/object/fields.h"

namespace engine {

class DocumentAssets {
 public:
  static int Add(DocumentContext::AssetResolver resolver);
  static void Remove(int id);
  // The first finder's answer; null when none knows the asset.
  static Object* Resolve(const Json& reference);
};

}  // namespace engine
