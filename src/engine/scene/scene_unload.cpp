/*
 * Unloads scenes by name over several frames. UnloadSceneAsync queues a request, and Step, run in
 * the SceneLoad phase, moves it along: the first pass sets 0.9, a later one unloads the scene if
 * allowSceneActivation is set and completes the operation.
 */
#include "engine/scene/scene_unload.h"

#include <vector>

#include "engine/log/log.h"
#include "engine/loop/player_loop.h"
#include "engine/scene/scene_manager.h"

namespace engine {
namespace {

struct PendingUnload {
  // A handle, not a pointer, as the scene may be freed while the request waits.
  int handle;
  std::shared_ptr<AsyncOperation> operation;
  bool read = false;
};

std::vector<PendingUnload>& Pending() {
  static auto* pending = new std::vector<PendingUnload>();
  return *pending;
}

Scene* Loaded(int handle) {
  for (Scene* scene : SceneManager::AllScenes())
    if (scene->handle() == handle) return scene;
  return nullptr;
}

void Step() {
  // Unloading a scene can run code that queues more requests, so the loop walks its own list.
  auto pending = std::move(Pending());
  Pending().clear();
  std::vector<PendingUnload> waiting;
  for (auto& unload : pending) {
    if (!unload.read) {
      unload.read = true;
      unload.operation->SetProgress(0.9f);
    } else if (unload.operation->allowSceneActivation) {
      // A scene unloaded meanwhile by other means is simply gone already.
      if (Scene* scene = Loaded(unload.handle)) SceneManager::UnloadScene(scene);
      unload.operation->Complete();
      continue;
    }
    waiting.push_back(std::move(unload));
  }
  for (auto& unload : Pending()) waiting.push_back(std::move(unload));
  Pending() = std::move(waiting);
}

const LoopStep unloads(PlayerLoop::Phase::SceneLoad, &Step);
const LoopTeardown forget(PlayerLoop::Teardown::Scenes, [] { Pending().clear(); });

}  // namespace

std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name) {
  for (Scene* scene : SceneManager::AllScenes()) {
    // Of several scenes with this name, the first loaded one is taken.
    if (scene->name() != name || !scene->isLoaded()) continue;
    auto operation = std::make_shared<AsyncOperation>();
    Pending().push_back({scene->handle(), operation});
    return operation;
  }
  Debug::LogError("Scene '" + name + "' couldn't be unloaded: no loaded scene has that name.");
  return nullptr;
}

}  // namespace engine
