/*
 * Tracks one scene by its handle: Online adopts the active scene, Active replaces the tracked one,
 * and Current looks the handle up afresh on each call, so an unloaded scene gives null and not a
 * stale pointer.
 */
#include "resources/scenes/fern_scenes.h"

#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_unload.h"

engine::Scene* FernScenes::Current() {
  for (engine::Scene* scene : engine::SceneManager::AllScenes())
    if (scene->handle() == current_ && scene->isLoaded()) return scene;
  return nullptr;
}

void FernScenes::Online() {
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  current_ = active ? active->handle() : -1;
}

void FernScenes::Active(const std::string& name) {
  if (engine::Scene* current = Current()) {
    // Asking for the name that is already current keeps that scene and its contents.
    if (current->name() == name) return;
    engine::UnloadSceneAsync(current->name());
  }
  engine::Scene* scene = engine::SceneManager::CreateScene(name);
  current_ = scene->handle();
  engine::SceneManager::SetActiveScene(scene);
  engine::Debug::Log("Current Scene: " + scene->name());
}

void FernScenes::Delete(const std::string& name) { engine::UnloadSceneAsync(name); }
