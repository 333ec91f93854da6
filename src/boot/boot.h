#pragma once
// The start of the host: the package's scenes, and the first scene, "splash".

class Boot {
 public:
  Boot() = delete;
  // Installs the package scenes and loads "splash"; false when there is none.
  static bool Start();
};
