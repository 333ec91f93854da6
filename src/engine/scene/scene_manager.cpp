#include "engine/scene/scene_manager.h"

#include <algorithm>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"

namespace engine {

Event<Scene*, LoadSceneMode> SceneManager::sceneLoaded;
Event<Scene*> SceneManager::sceneUnloaded;
Event<Scene*, Scene*> SceneManager::activeSceneChanged;

namespace {

struct PendingLoad {
  std::string name;
  LoadSceneMode mode;
  SceneManager::SceneBuilder builder;
  std::shared_ptr<AsyncOperation> operation;  // null for a plain load
  bool read = false;                          // an asynchronous load reached 0.9
};

struct Scenes {
  std::vector<std::unique_ptr<Scene>> loaded;
  std::unique_ptr<Scene> keep;  // the don't-destroy-on-load scene
  Scene* active = nullptr;
  int nextHandle = 1;
  SceneManager::SceneSource source;
  std::vector<PendingLoad> pending;
};

// Never destroyed, like the object table: see object.cpp.
Scenes& S() {
  static Scenes* scenes = new Scenes();
  return *scenes;
}

void NoSuchScene(const std::string& name) {
  Debug::LogError("Scene '" + name + "' couldn't be loaded: the package has no scene of that name.");
}

SceneManager::SceneBuilder Lookup(const std::string& name) {
  return S().source ? S().source(name) : SceneManager::SceneBuilder{};
}

}  // namespace

Scene* SceneManager::GetActiveScene() {
  if (!S().active) {
    Scene* scene = CreateScene("Untitled");
    S().active = scene;
  }
  return S().active;
}

bool SceneManager::SetActiveScene(Scene* scene) {
  Scenes& s = S();
  auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const auto& p) { return p.get() == scene; });
  if (it == s.loaded.end()) return false;
  Scene* old = s.active;
  s.active = scene;
  if (old != scene) activeSceneChanged.Invoke(old, scene);
  return true;
}

Scene* SceneManager::CreateScene(const std::string& name) {
  auto scene = std::unique_ptr<Scene>(new Scene(name, S().nextHandle++));
  scene->loaded_ = true;
  Scene* raw = scene.get();
  S().loaded.push_back(std::move(scene));
  return raw;
}

std::vector<Scene*> SceneManager::AllScenes() {
  std::vector<Scene*> out;
  for (const auto& scene : S().loaded) out.push_back(scene.get());
  if (S().keep) out.push_back(S().keep.get());
  return out;
}

int SceneManager::sceneCount() { return static_cast<int>(S().loaded.size()); }

void SceneManager::UnloadScene(Scene* scene) {
  Scenes& s = S();
  auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const auto& p) { return p.get() == scene; });
  if (it == s.loaded.end()) return;
  std::unique_ptr<Scene> owned = std::move(*it);
  s.loaded.erase(it);
  owned->DestroyRoots();
  owned->loaded_ = false;
  if (s.active == scene) s.active = s.loaded.empty() ? nullptr : s.loaded.front().get();
  sceneUnloaded.Invoke(owned.get());
}

void SceneManager::DontDestroyOnLoad(GameObject* root) {
  if (!root || root->destroyed()) return;
  if (root->parent()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects; '" + root->name() + "' has a parent.");
    return;
  }
  Scenes& s = S();
  if (!s.keep) {
    s.keep = std::unique_ptr<Scene>(new Scene("DontDestroyOnLoad", s.nextHandle++));
    s.keep->loaded_ = true;
  }
  if (root->scene() == s.keep.get()) return;
  root->AttachTo(nullptr, s.keep.get(), root->Detach());
}

void SceneManager::SetSceneSource(SceneSource source) { S().source = std::move(source); }

namespace {

void Activate(const std::string& name, LoadSceneMode mode, const SceneManager::SceneBuilder& builder) {
  Scenes& s = S();
  if (mode == LoadSceneMode::Single) {
    // The old scenes go first, so their objects' OnDestroy runs before the new ones wake.
    while (!s.loaded.empty()) SceneManager::UnloadScene(s.loaded.back().get());
  }
  Scene* scene = SceneManager::CreateScene(name);
  Scene* previous = s.active;
  s.active = scene;
  if (!builder(*scene)) Debug::LogError("Scene '" + name + "' was loaded with errors.");
  if (mode == LoadSceneMode::Additive) {
    s.active = previous ? previous : scene;
  } else {
    SceneManager::activeSceneChanged.Invoke(previous, scene);
  }
  SceneManager::sceneLoaded.Invoke(scene, mode);
}

}  // namespace

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  SceneBuilder builder = Lookup(name);
  if (!builder) {
    NoSuchScene(name);
    return false;
  }
  if (!Application::isPlaying()) {
    Activate(name, mode, builder);
    return true;
  }
  PendingLoad load{name, mode, std::move(builder), nullptr, true};
  S().pending.push_back(std::move(load));
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  SceneBuilder builder = Lookup(name);
  if (!builder) {
    NoSuchScene(name);
    return nullptr;
  }
  auto operation = std::make_shared<AsyncOperation>();
  S().pending.push_back({name, mode, std::move(builder), operation, false});
  return operation;
}

void SceneManager::Update() {
  Scenes& s = S();
  if (s.pending.empty()) return;
  // Loads queued while these run wait for the next frame.
  auto pending = std::move(s.pending);
  s.pending.clear();
  std::vector<PendingLoad> waiting;
  for (auto& load : pending) {
    if (!load.read) {
      load.read = true;
      load.operation->SetProgress(0.9f);
      waiting.push_back(std::move(load));
      continue;
    }
    if (load.operation && !load.operation->allowSceneActivation) {
      waiting.push_back(std::move(load));
      continue;
    }
    Activate(load.name, load.mode, load.builder);
    if (load.operation) load.operation->Complete();
  }
  for (auto& load : s.pending) waiting.push_back(std::move(load));
  s.pending = std::move(waiting);
}

void SceneManager::Reset() {
  Scenes& s = S();
  s.pending.clear();
  while (!s.loaded.empty()) UnloadScene(s.loaded.back().get());
  if (s.keep) {
    s.keep->DestroyRoots();
    s.keep.reset();
  }
  s.active = nullptr;
  s.source = nullptr;
}

}  // namespace engine
