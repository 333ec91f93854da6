/*
 * Keeps the process-wide list of loaded scenes, a pointer to the active one and a separate scene
 * outside that list. The list and `keep` own their scenes, while `active` only points, so whoever
 * removes or destroys the active scene must also call SetActive.
 */
#include "engine/object/world.h"

#include <algorithm>

namespace engine {
namespace {

struct Scenes {
  std::vector<std::unique_ptr<Scene>> loaded;
  std::unique_ptr<Scene> keep;
  Scene* active = nullptr;
  int nextHandle = 1;
};

// Never destroyed, like the object table: see object.cpp.
Scenes& S() {
  static Scenes* scenes = new Scenes();
  return *scenes;
}

}  // namespace

std::unique_ptr<Scene> World::NewScene(const std::string& name) {
  // Scene's constructor is private and World is a friend, so make_unique could not call it.
  auto scene = std::unique_ptr<Scene>(new Scene(name, S().nextHandle++));
  scene->loaded_ = true;
  return scene;
}

Scene* World::ActiveScene() {
  // Tests the active pointer, not whether the list is empty.
  if (!S().active) S().active = CreateScene("Untitled");
  return S().active;
}

Scene* World::active() { return S().active; }

void World::SetActive(Scene* scene) { S().active = scene; }

Scene* World::CreateScene(const std::string& name) {
  S().loaded.push_back(NewScene(name));
  // The pointer stays valid when the vector grows, since only the unique_ptrs move.
  return S().loaded.back().get();
}

const std::vector<std::unique_ptr<Scene>>& World::loaded() { return S().loaded; }

std::vector<Scene*> World::AllScenes() {
  std::vector<Scene*> out;
  for (const auto& scene : S().loaded) out.push_back(scene.get());
  if (S().keep) out.push_back(S().keep.get());
  return out;
}

// Ownership passes to the caller: dropping the result destroys the scene and its roots.
std::unique_ptr<Scene> World::Remove(Scene* scene) {
  Scenes& s = S();
  auto it = std::find_if(s.loaded.begin(), s.loaded.end(), [&](const auto& p) { return p.get() == scene; });
  if (it == s.loaded.end()) return nullptr;
  std::unique_ptr<Scene> owned = std::move(*it);
  s.loaded.erase(it);
  return owned;
}

Scene* World::KeepScene() {
  if (!S().keep) S().keep = NewScene("DontDestroyOnLoad");
  return S().keep.get();
}

Scene* World::keepScene() { return S().keep.get(); }

void World::DestroyKeepScene() {
  if (!S().keep) return;
  // Roots go while `keep` is still set, so a KeepScene call during their teardown finds this scene
  // and does not create a second.
  S().keep->DestroyRoots();
  S().keep.reset();
}

}  // namespace engine
