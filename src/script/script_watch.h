#pragma once
// Live reload of the script application while the game runs: modules and the scripts of
// LuaBehaviour components are read from a source folder instead of the code bundle, and when a
// file changes on disk it is loaded again at the start of the next frame.
// - A required module that returns a table keeps that table and takes the new functions (where
//   they name the new table through an upvalue, they name the kept one instead); any other
//   module's entry in package.loaded is replaced.
// - A behaviour running that script runs it again in its own environment in the same way: the
//   new functions replace the old, the values it already holds stay.
// New values only fill keys the old table lacks. A text that fails to compile or to run keeps the
// old code, and the error is logged with the file and line.
#include <string>

class ScriptWatch {
 public:
  ScriptWatch() = delete;

  // Serves modules from `folder` and watches it and its subfolders; false (logged) when the
  // folder cannot be watched, and then nothing changes.
  static bool Start(const std::string& folder);
  // Stops watching and serves modules from the code bundle again.
  static void Stop();
  static bool active();

  // Reloads the required modules and the behaviours' scripts whose files were written since the
  // last call.
  static void ReloadChanged();
};
