#include "boot/boot.h"

#include <fmt/format.h>

#include <utility>

#include "boot/camera_scaler.h"
#include "boot/initializer.h"
#include "boot/launcher.h"
#include "boot/main_camera.h"
#include "boot/max_fps.h"
#include "boot/package_scenes.h"
#include "core/settings/builder_helper.h"
#include "engine/object/component_types.h"
#include "engine/doc/engine_components.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "net/net_bindings.h"
#include "script/lua_dock.h"

void Boot::RegisterComponents() {
  static bool once = false;
  if (!std::exchange(once, true)) LuaDock::AddBindings(Bind);
  InstallNetBindings();
  engine::RegisterEngineComponents();
  engine::ComponentTypes::Register<Initializer>("Initializer");
  engine::ComponentTypes::Register<Launcher>("Launcher");
  engine::ComponentTypes::Register<MainCamera>("MainCamera");
  engine::ComponentTypes::Register<CameraScaler>("CameraScaler");
  engine::ComponentTypes::Register<BuilderHelper>("BuilderHelper");
  engine::ComponentTypes::Register<MaxFPS>("MaxFPS");
}

bool Boot::Start() {
  RegisterComponents();
  PackageScenes::Install();
  // Every scene the package reaches shows in the log, so a run can be followed from outside.
  static bool logging = false;
  if (!std::exchange(logging, true))
    engine::SceneManager::sceneLoaded.Add([](engine::Scene* scene, engine::LoadSceneMode) {
      engine::Debug::Log(fmt::format("Scene loaded: {}", scene->name()));
    });
  return engine::SceneManager::LoadScene("splash");
}
