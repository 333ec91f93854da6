#include "boot/boot.h"

#include <fmt/format.h>

#include "boot/max_fps.h"
#include "boot/package_scenes.h"
#include "core/settings/builder_helper.h"
#include "engine/doc/component_types.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"

void Boot::RegisterComponents() {
  engine::ComponentTypes::Register<BuilderHelper>("BuilderHelper");
  engine::ComponentTypes::Register<MaxFPS>("MaxFPS");
}

bool Boot::Start() {
  RegisterComponents();
  PackageScenes::Install();
  // Every scene the package reaches shows in the log, so a run can be followed from outside.
  engine::SceneManager::sceneLoaded.Add(
      [](engine::Scene* scene, engine::LoadSceneMode) { engine::Debug::Log(fmt::format("Scene loaded: {}", scene->name())); });
  return engine::SceneManager::LoadScene("splash");
}
