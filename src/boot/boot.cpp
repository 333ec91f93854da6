#include "boot/boot.h"

#include <fmt/format.h>

#include <utility>

#include "boot/package_scenes.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"

bool Boot::Start(bool skipSplash) {
  PackageScenes::Install();
  // Every scene the package reaches shows in the log, so a run can be followed from outside.
  static bool logging = false;
  if (!std::exchange(logging, true))
    engine::SceneManager::sceneLoaded.Add([](engine::Scene* scene, engine::LoadSceneMode) {
      engine::Debug::Log(fmt::format("Scene loaded: {}", scene->name()));
    });
  return engine::SceneManager::LoadScene(skipSplash ? "init" : "splash");
}
