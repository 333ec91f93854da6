/*
 * Loads, unloads and switches scenes, with the scenes themselves held by World. LoadScene and
 * LoadSceneAsync look a name up in the installed source and queue its builder; Update, run in the
 * player loop's SceneLoad phase, hands due entries to Activate, which makes the scene, runs the
 * builder and raises the events. Outside play LoadScene calls Activate directly. The source has to
 * be installed before a load can find its scene, and Reset drops it along with the scenes.
 */
#include "engine/scene/scene_manager.h"
#include "engine/loop/player_loop.h"

#include <algorithm>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"
#include "engine/object/world.h"

namespace engine {

Event<Scene*, LoadSceneMode> SceneManager::sceneLoaded;
Event<Scene*> SceneManager::sceneUnloaded;
Event<Scene*, Scene*> SceneManager::activeSceneChanged;

namespace {

// A load waiting for Update. The builder is kept here, so a later change of source does not affect
// a load already queued.
struct PendingLoad {
  std::string name;
  LoadSceneMode mode;
  SceneManager::SceneBuilder builder;
  std::shared_ptr<AsyncOperation> operation;  // null for a plain load
  bool read = false;                          // an asynchronous load reached 0.9
};

struct Loads {
  SceneManager::SceneSource source;
  std::vector<PendingLoad> pending;
};

// Never destroyed, like the object table: see object.cpp.
Loads& S() {
  static Loads* loads = new Loads();
  return *loads;
}

void NoSuchScene(const std::string& name) {
  Debug::LogError("Scene '" + name + "' couldn't be loaded: the package has no scene of that name.");
}

SceneManager::SceneBuilder Lookup(const std::string& name) {
  return S().source ? S().source(name) : SceneManager::SceneBuilder{};
}

}  // namespace

Scene* SceneManager::GetActiveScene() { return World::ActiveScene(); }

bool SceneManager::SetActiveScene(Scene* scene) {
  const auto& loaded = World::loaded();
  if (std::find_if(loaded.begin(), loaded.end(), [&](const auto& p) { return p.get() == scene; }) == loaded.end())
    return false;
  Scene* old = World::active();
  World::SetActive(scene);
  if (old != scene) activeSceneChanged.Invoke(old, scene);
  return true;
}

Scene* SceneManager::CreateScene(const std::string& name) { return World::CreateScene(name); }

std::vector<Scene*> SceneManager::AllScenes() { return World::AllScenes(); }

int SceneManager::sceneCount() { return static_cast<int>(World::loaded().size()); }

void SceneManager::UnloadScene(Scene* scene) {
  // Taking ownership first keeps the scene alive until the end of the method, so sceneUnloaded
  // listeners can still read it; they must not keep the pointer.
  std::unique_ptr<Scene> owned = World::Remove(scene);
  if (!owned) return;
  owned->DestroyRoots();
  owned->loaded_ = false;
  // With A, B and C loaded in that order and A active, unloading A makes B active.
  if (World::active() == scene) World::SetActive(World::loaded().empty() ? nullptr : World::loaded().front().get());
  sceneUnloaded.Invoke(owned.get());
}

void SceneManager::DontDestroyOnLoad(GameObject* root) {
  if (!root || root->destroyed()) return;
  if (root->parent()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects; '" + root->name() + "' has a parent.");
    return;
  }
  Scene* keep = World::KeepScene();
  if (root->scene() == keep) return;
  // The object leaves its old place before AttachTo runs, as arguments are evaluated before the
  // call.
  root->AttachTo(nullptr, keep, root->Detach());
}

void SceneManager::SetSceneSource(SceneSource source) { S().source = std::move(source); }

namespace {

void UnloadAll() {
  while (!World::loaded().empty()) SceneManager::UnloadScene(World::loaded().back().get());
}

void Activate(const std::string& name, LoadSceneMode mode, const SceneManager::SceneBuilder& builder) {
  // The old scenes go first, so their objects' OnDestroy runs before the new ones wake.
  if (mode == LoadSceneMode::Single) UnloadAll();
  Scene* scene = World::CreateScene(name);
  Scene* previous = World::active();
  // Made active before the builder runs, so objects it creates go to this scene. An additive load
  // gives the place back to the previous scene afterwards.
  World::SetActive(scene);
  if (!builder(*scene)) Debug::LogError("Scene '" + name + "' was loaded with errors.");
  if (mode == LoadSceneMode::Additive) {
    World::SetActive(previous ? previous : scene);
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
  // There is no operation to report progress to, so read starts true and the next Update activates
  // the scene.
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
  Loads& s = S();
  if (s.pending.empty()) return;
  // Loads queued while these run wait for the next frame.
  auto pending = std::move(s.pending);
  s.pending.clear();
  std::vector<PendingLoad> waiting;
  for (auto& load : pending) {
    // An asynchronous load takes at least two updates: the first sets 0.9, a later one activates
    // it if allowed. One held back stays queued without blocking the loads behind it.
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
  // Held loads go ahead of those queued meanwhile, which keeps the order of the requests.
  for (auto& load : s.pending) waiting.push_back(std::move(load));
  s.pending = std::move(waiting);
}

void SceneManager::Reset() {
  Loads& s = S();
  s.pending.clear();
  UnloadAll();
  World::DestroyKeepScene();
  World::SetActive(nullptr);
  s.source = nullptr;
}

namespace {
const LoopStep loads(PlayerLoop::Phase::SceneLoad, &SceneManager::Update);
const LoopTeardown scenes(PlayerLoop::Teardown::Scenes, &SceneManager::Reset);
}  // namespace

}  // namespace engine
