#pragma once
// Live reload of the script application's modules while the game runs: modules are read from a
// source folder instead of the code bundle, and a module whose file changes on disk is loaded
// again at the start of the next frame. A module that returns a table keeps that table: the new
// functions are put into it (and where they name the new table through an upvalue, they name
// the kept one instead), so every holder of the module runs the new code and keeps its data.
// Any other module's entry in package.loaded is replaced. A module that fails to compile or to
// run keeps the old one, and the error is logged with the file and line.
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

  // Reloads the required modules whose files were written since the last call.
  static void ReloadChanged();
};
