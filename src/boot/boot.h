#pragma once
// The start of the host: the boot components known to documents, the package's scenes, and
// the first scene, "splash".
class Boot {
 public:
  Boot() = delete;
  // Registers the component types scenes may name; safe to call more than once.
  static void RegisterComponents();
  // Registers, installs the package scenes and loads "splash"; false when there is none.
  static bool Start();
};
