#pragma once
// The older scene helper: loads and unloads scene assets by name, the asynchronous forms held
// back until at least `defaultDelay` seconds have passed, so a loading screen never flashes.
#include <functional>
#include <memory>
#include <string>

#include "core/singleton/scene_singleton.h"
#include "engine/loop/async_operation.h"
#include "engine/loop/routine.h"

namespace DELETE {

class FernScenes : public Quill::SceneSingleton<FernScenes> {
 public:
  float defaultDelay = 1;
  // The last scene operation, kept after it completes.
  std::shared_ptr<engine::AsyncOperation> CurrentAsync;

  void Load(const std::string& name);
  // A routine on this component; `onComplete` runs when the scene is in.
  engine::RoutineHandle LoadAsync(const std::string& name, bool additive, std::function<void()> onComplete);
  void Unload(const std::string& name);
  engine::RoutineHandle UnloadAsync(const std::string& name, std::function<void()> onComplete);
  // Additive loads, only while the app runs.
  void Add(const std::string& name);
  // An additive LoadAsync without a callback.
  void AddAsync(const std::string& name);

 private:
  engine::Routine LoadRoutine(std::string name, bool additive, std::function<void()> onComplete);
  engine::Routine UnloadRoutine(std::string name, std::function<void()> onComplete);
  // Waits until the operation holds at 0.9 and `defaultDelay` seconds have passed.
  engine::Routine HoldBack(std::shared_ptr<engine::AsyncOperation> operation);
  // Calls and forgets the callback in `slot` when the operation completes.
  void CallOnCompletion(engine::AsyncOperation& operation, std::function<void()> FernScenes::*slot);
  // The callbacks of the last load and the last unload, cleared once they ran.
  std::function<void()> loadCallback_;
  std::function<void()> unloadCallback_;
};

}  // namespace DELETE
