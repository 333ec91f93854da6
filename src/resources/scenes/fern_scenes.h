#pragma once
// One "current" scene made at run time: activating another name unloads the current one and
// makes a fresh empty scene of that name.
#include <string>

#include "engine/object/scene.h"

class FernScenes {
 public:
  FernScenes() = delete;

  // The current scene while it is loaded; null before Online/Active or once it was unloaded.
  static engine::Scene* Current();
  // Takes the active scene as the current one.
  static void Online();
  static void Active(const std::string& name);
  // Starts unloading the loaded scene of that name.
  static void Delete(const std::string& name);

 private:
  // A handle, not a pointer: the scene manager frees scenes it unloads.
  static inline int current_ = -1;
};
