/*
 * Keeps the scene hierarchy: creates objects, moves them between parents and scenes, switches them
 * on and off, finds them by name and tears them down. Ownership sits in one list per object,
 * either its parent's children or its scene's roots; Siblings picks the list, and Detach and
 * AttachTo move the owning pointer between them. The cached activeInHierarchy_ must follow
 * activeSelf_ and the parent's state, so SetActive and SetParent call PropagateActive when it
 * changes. That walk runs component callbacks, which may alter the tree in the middle of it.
 */
#include "engine/object/game_object.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/object/component.h"
#include "engine/object/rect_transform.h"
#include "engine/object/ref.h"
#include "engine/object/transform.h"
#include "engine/object/scene.h"
#include "engine/object/world.h"

namespace engine {
GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, bool rect) {
  return CreateIn(std::move(name), nullptr, World::ActiveScene(), rect);
}

GameObject* GameObject::Create(std::string name, GameObject* parent, bool rect) {
  // A destroyed parent counts as none, so the new object becomes a root of the active scene.
  if (parent && parent->destroyed()) parent = nullptr;
  return CreateIn(std::move(name), parent, parent ? parent->scene_ : World::ActiveScene(), rect);
}

// Sets the active state and the transform before attaching, so the object is complete once the
// hierarchy can see it. The transform goes in first and stays at components_[0], which
// AddComponent relies on when it swaps in a RectTransform.
GameObject* GameObject::CreateIn(std::string name, GameObject* parent, Scene* scene, bool rect) {
  std::unique_ptr<GameObject> go(new GameObject(std::move(name)));
  GameObject* raw = go.get();
  raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  std::unique_ptr<Component> t = rect ? std::unique_ptr<Component>(new RectTransform())
                                      : std::unique_ptr<Component>(new Transform());
  t->gameObject_ = raw;
  raw->transform_ = static_cast<Transform*>(t.get());
  raw->components_.push_back(std::move(t));
  raw->AttachTo(parent, scene, std::move(go));
  return raw;
}

Scene* GameObject::scene() const { return scene_; }

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed()) return;
  activeSelf_ = active;
  // The own flag is stored even when an ancestor is inactive. Switching on a child of an inactive
  // parent sets activeSelf_ but leaves this false, so no callback runs until the parent becomes
  // active.
  bool inHierarchy = active && (!parent_ || parent_->activeInHierarchy_);
  if (inHierarchy != activeInHierarchy_) PropagateActive(inHierarchy);
}

void GameObject::PropagateActive(bool active) {
  activeInHierarchy_ = active;
  // Callbacks may add or destroy components and children, so walk handles taken beforehand.
  std::vector<Ref<Component>> components;
  components.reserve(components_.size());
  for (const auto& c : components_) components.emplace_back(c.get());
  for (const auto& ref : components) {
    Component* c = ref.get();
    // A callback may have switched this object back, which runs a nested walk of its own; the rest
    // of this walk must then not send the outdated notice.
    if (!c || c->destroyed() || activeInHierarchy_ != active) continue;
    if (active) {
      c->OnHierarchyActivated();
    } else {
      c->OnHierarchyDeactivated();
    }
  }
  std::vector<Ref<GameObject>> children;
  children.reserve(children_.size());
  for (const auto& child : children_) children.emplace_back(child.get());
  for (const auto& ref : children) {
    GameObject* child = ref.get();
    // A child that is switched off itself is already inactive in the hierarchy, and one moved away
    // by a callback now follows its new parent.
    if (!child || child->destroyed() || !child->activeSelf_ || child->parent_ != this) continue;
    // If a callback switched this object off during activation, the target is false, and children
    // that are still inactive get no callbacks.
    if (child->activeInHierarchy_ != (active && activeInHierarchy_))
      child->PropagateActive(active && activeInHierarchy_);
  }
}

GameObject* GameObject::GetChild(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

std::size_t GameObject::GetSiblingIndex() const {
  const auto& siblings = Siblings();
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return i;
  return 0;
}

// The index counts positions after the object is taken out: in A, B, C, D, moving A to 2 gives B,
// C, A, D. Anything past the end means last.
void GameObject::SetSiblingIndex(std::size_t index) {
  auto& siblings = Siblings();
  std::size_t from = GetSiblingIndex();
  index = std::min(index, siblings.size() - 1);
  auto self = std::move(siblings[from]);
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_ || destroyed()) return;
  // The walk starts at `parent` itself, so it also catches an object being made its own parent. A
  // cycle would make the object own itself and leave upward walks without an end.
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      Debug::LogError("Cannot make a game object a child of itself or of its own children.");
      return;
    }
  }
  Transform* t = transform_;
  // World placement has to be read while the old parent is still attached, since it is restored
  // under the new one.
  Vector3 worldPosition = t->position();
  Quaternion worldRotation = t->rotation();
  Vector3 worldScale = t->lossyScale();
  bool wasActive = activeInHierarchy_;
  Scene* scene = parent ? parent->scene_ : scene_;
  AttachTo(parent, scene, Detach());
  if (worldPositionStays) {
    t->SetPosition(worldPosition);
    t->SetRotation(worldRotation);
    t->SetLossyScale(worldScale);
  }
  // Compared with the state before the move, so callbacks run only if the new parent changes it.
  bool nowActive = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (nowActive != wasActive) PropagateActive(nowActive);
}

// Follows only the first child that matches each part: with two children named "a", "a/b" fails if
// the first has no "b", even if the second does. An empty path gives null, not this object.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* node = this;
  while (!path.empty() && node) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const GameObject* next = nullptr;
    for (const auto& child : node->children_)
      if (!child->destroyed() && child->name() == part) {
        next = child.get();
        break;
      }
    node = next;
  }
  return const_cast<GameObject*>(node == this ? nullptr : node);
}

namespace {

// The first active object named `name` in `node`'s hierarchy, `node` first, depth first; an
// inactive object's descendants are inactive too and are skipped with it.
GameObject* FindActiveNamed(GameObject* node, std::string_view name) {
  if (node->destroyed() || !node->activeInHierarchy()) return nullptr;
  if (node->name() == name) return node;
  for (std::size_t i = 0; i < node->childCount(); ++i)
    if (GameObject* found = FindActiveNamed(node->GetChild(i), name)) return found;
  return nullptr;
}

}  // namespace

GameObject* GameObject::FindInScenes(std::string_view nameOrPath) {
  std::size_t slash = nameOrPath.find('/');
  for (Scene* scene : World::AllScenes()) {
    for (const auto& root : scene->roots_) {
      if (root->destroyed()) continue;
      GameObject* found = nullptr;
      if (slash == std::string_view::npos) {
        found = FindActiveNamed(root.get(), nameOrPath);
      } else if (root->name() == nameOrPath.substr(0, slash)) {
        found = root->Find(nameOrPath.substr(slash + 1));
      }
      // Find also returns inactive objects, so a path result is checked here; if it is inactive,
      // the search goes on with the next root.
      if (found && found->activeInHierarchy_) return found;
    }
  }
  return nullptr;
}

// Takes ownership in every case. A refused transform is freed on return and the existing one is
// returned instead, so the result may not be the component passed in.
Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component || destroyed()) return nullptr;
  Component* raw = component.get();
  raw->gameObject_ = this;
  if (auto* rect = dynamic_cast<RectTransform*>(raw)) {
    if (dynamic_cast<RectTransform*>(transform_)) {
      Debug::LogWarning("Can't add component 'RectTransform' because one already exists.");
      return transform_;
    }
    // The plain transform gives way; its placement carries over.
    rect->CopyPlacementFrom(*transform_);
    // This frees the old transform, so its placement must be copied first, and pointers to it held
    // elsewhere no longer hold.
    components_[0] = std::move(component);
    transform_ = rect;
    return rect;
  }
  if (dynamic_cast<Transform*>(raw)) {
    Debug::LogWarning("Can't add component 'Transform' because one already exists.");
    return transform_;
  }
  components_.push_back(std::move(component));
  // On an inactive object the activation call waits for PropagateActive.
  if (!activeInHierarchy_) return raw;
  // Its Awake may destroy it at once.
  Ref<Component> added(raw);
  raw->OnHierarchyActivated();
  return added.get();
}

void GameObject::RemoveComponent(Component* component) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const auto& c) { return c.get() == component; });
  if (it != components_.end()) components_.erase(it);
}

void GameObject::TearDown() {
  // Everything in the tree reads as destroyed before the first OnDestroy runs, so a teardown
  // that destroys a sibling neither frees it under this walk nor tears it down twice.
  for (const auto& c : components_) c->destroying_ = true;
  // Loops by index and reads the size anew each time, because the callbacks could change these
  // lists and invalidate iterators.
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->TearDown();
  for (std::size_t i = 0; i < children_.size(); ++i) {
    GameObject* child = children_[i].get();
    if (!child->destroying_) {
      child->destroying_ = true;
      child->TearDown();
    }
  }
}

// Tears down before detaching, so callbacks still find the parent and scene. `self` then deletes
// this object at the end of the scope, so no member may be used after that.
void GameObject::OnDestroyImmediate() {
  TearDown();
  // Freeing the tree releases every handle in it.
  std::unique_ptr<GameObject> self = Detach();
}

// The object must be in its sibling list. The caller receives sole ownership, and dropping the
// result deletes the object with its subtree.
std::unique_ptr<GameObject> GameObject::Detach() {
  auto& siblings = Siblings();
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == this; });
  std::unique_ptr<GameObject> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

// parent_ and scene_ must be set before the push, because Siblings uses them to choose the list.
void GameObject::AttachTo(GameObject* parent, Scene* scene, std::unique_ptr<GameObject> self) {
  parent_ = parent;
  SetScene(scene);
  Siblings().push_back(std::move(self));
}

void GameObject::SetScene(Scene* scene) {
  scene_ = scene;
  for (const auto& child : children_) child->SetScene(scene);
}

std::vector<std::unique_ptr<GameObject>>& GameObject::Siblings() const {
  return parent_ ? parent_->children_ : scene_->roots_;
}

}  // namespace engine
