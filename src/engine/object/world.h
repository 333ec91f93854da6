#pragma once
// The loaded scenes. They are kept beside the objects they own, so that a new object always has
// a scene to go to; the scene manager decides which scenes load, unload and lead.
#include <memory>
#include <string>
#include <vector>

#include "engine/object/scene.h"

namespace engine {

class World {
 public:
  World() = delete;

  // The scene new objects go to; a fresh "Untitled" scene when none is loaded.
  static Scene* ActiveScene();
  // Null when no scene leads.
  static Scene* active();
  static void SetActive(Scene* scene);

  // A new loaded scene, after the others.
  static Scene* CreateScene(const std::string& name);
  static const std::vector<std::unique_ptr<Scene>>& loaded();
  // Every loaded scene, the don't-destroy-on-load scene last.
  static std::vector<Scene*> AllScenes();
  // Takes a loaded scene off the list; null when it is not one.
  static std::unique_ptr<Scene> Remove(Scene* scene);

  // The scene that scene loads never unload, made on first use; `keepScene` is null before.
  static Scene* KeepScene();
  static Scene* keepScene();
  static void DestroyKeepScene();

 private:
  static std::unique_ptr<Scene> NewScene(const std::string& name);
};

}  // namespace engine
