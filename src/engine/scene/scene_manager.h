#pragma once
// The loaded scenes, the active one, and loading scenes by name. A scene's content comes from
// the scene source the host installs (the package's scene documents, or built-in builders).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/async_operation.h"
#include "engine/loop/event.h"
#include "engine/object/scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  // Builds a scene's objects into the (empty, active) scene it is given.
  using SceneBuilder = std::function<bool(Scene&)>;
  // The builder of a scene name, or an empty function when there is no such scene.
  using SceneSource = std::function<SceneBuilder(const std::string& name)>;

  // The scene new objects go to; a fresh "Untitled" scene when none is loaded.
  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);
  static Scene* CreateScene(const std::string& name);
  // Every loaded scene, the don't-destroy-on-load scene last.
  static std::vector<Scene*> AllScenes();
  static int sceneCount();
  // Destroys the scene's objects at once and forgets it.
  static void UnloadScene(Scene* scene);

  // Moves a root object, with its children, to the scene that scene loads never unload.
  static void DontDestroyOnLoad(GameObject* root);

  static void SetSceneSource(SceneSource source);
  // Loads at the end of the current frame while the loop runs, at once otherwise. Single mode
  // unloads every other scene but the don't-destroy-on-load one. False when there is no such
  // scene (nothing is unloaded then).
  static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // Reads the scene in the next frame and holds at progress 0.9 until allowSceneActivation;
  // the scene replaces the others a frame later. Null when there is no such scene.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);

  static Event<Scene*, LoadSceneMode> sceneLoaded;
  static Event<Scene*> sceneUnloaded;
  static Event<Scene*, Scene*> activeSceneChanged;

  // Runs the loads that are due; called by the player loop at the end of every frame.
  static void Update();
  // Destroys every scene, pending loads included.
  static void Reset();
};

}  // namespace engine
