#pragma once
// The start of the host: the package's scenes, and the first scene, "splash".

class Boot {
 public:
  Boot() = delete;
  // Installs the package scenes and loads "splash" (or "init" straight away, for development);
  // false when there is no such scene.
  static bool Start(bool skipSplash = false);
};
