#pragma once
// The start of the host: the boot components known to documents, the package's scenes, and
// the first scene, "splash".
#include "engine/lua/script_host.h"

class Boot {
 public:
  Boot() = delete;
  // Registers the component types scenes may name and the boot classes scripts see; safe to
  // call more than once.
  static void RegisterComponents();
  // APPEnv and Initializer for scripts.
  static void Bind(engine::ScriptHost& host);
  // Registers, installs the package scenes and loads "splash"; false when there is none.
  static bool Start();
};
