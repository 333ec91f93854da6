#include "engine/object/scene.h"

#include "engine/object/game_object.h"

namespace engine {

Scene::Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}

Scene::~Scene() { DestroyRoots(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& root : roots_)
    if (!root->destroyed()) out.push_back(root.get());
  return out;
}

void Scene::DestroyRoots() {
  // Each destruction takes its root off the list.
  while (!roots_.empty()) {
    std::size_t before = roots_.size();
    Object::DestroyImmediate(roots_.back().get());
    if (roots_.size() == before) roots_.pop_back();  // already tearing down: free it here
  }
}

}  // namespace engine
