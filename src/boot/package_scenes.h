#pragma once
// The scenes the host loads by name: the package folder's "scenes/<name>.json" documents,
// else the scene asset of that name in the bundles, else the built-in scene of that name.
#include <string>

#include "engine/object/fields.h"

class PackageScenes {
 public:
  PackageScenes() = delete;

  // Makes these the scene manager's scenes.
  static void Install();
  // The document of a scene: the package's own when it has a readable one, else the bundles',
  // else the built-in one; null when none exists. A package document that does not parse is logged and the
  // built-in one is used, so a broken file never stops the boot.
  static engine::Json Find(const std::string& name);
  static engine::Json BuiltIn(const std::string& name);
};
