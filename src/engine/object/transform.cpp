/*
 * Turns local placement into world placement and back by recursing through the parents, and
 * forwards hierarchy calls to the owning game object, which holds the actual tree. No world value
 * is stored, so a change in an ancestor needs no update here, but each world read costs a walk to
 * the root. Position goes through the virtual localPosition and SetLocalPosition so that
 * RectTransform can derive it from anchors. Apart from Component::transform, the code expects the
 * game object to be set.
 */
#include "engine/object/transform.h"

#include <cmath>

#include "engine/object/fields.h"
#include "engine/log/log.h"
#include "engine/object/game_object.h"

namespace engine {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parent();
  return p ? p->transform() : nullptr;
}

// The parent matrix stands on the left: a point is placed by the local matrix first, then by each
// ancestor in turn.
Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition(), localRotation_, localScale_);
  const Transform* p = parent();
  return p ? p->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition()) : localPosition();
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = parent();
  // Goes through the virtual setter, so a rect transform stores the result as an anchored
  // position.
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion world) {
  const Transform* p = parent();
  // World rotation is parent * local, so the local part is inverse(parent) * world; swapping the
  // factors would give a different rotation.
  SetLocalRotation(p ? Quaternion::Inverse(p->rotation()) * world : world);
}

Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::SetLossyScale(Vector3 world) {
  const Transform* p = parent();
  if (!p) {
    localScale_ = world;
    return;
  }
  Vector3 ps = p->lossyScale();
  // A parent scale of 6 / 2 style division applies for each axis: world 6 under parent 2 stores 3.
  // Where the parent's scale is nearly zero no local value could reach the target, so the world
  // value is stored undivided instead of producing infinity.
  auto divide = [](float a, float b) { return std::fabs(b) < 1e-8f ? a : a / b; };
  localScale_ = {divide(world.x, ps.x), divide(world.y, ps.y), divide(world.z, ps.z)};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  gameObject()->SetParent(parent ? parent->gameObject() : nullptr, worldPositionStays);
}

// An object without a parent is its own root, so the result is never an empty parent link.
Transform* Transform::root() const {
  const GameObject* go = gameObject();
  while (go->parent()) go = go->parent();
  return go->transform();
}

std::size_t Transform::childCount() const { return gameObject()->childCount(); }

Transform* Transform::GetChild(std::size_t index) const {
  GameObject* child = gameObject()->GetChild(index);
  return child ? child->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  GameObject* found = gameObject()->Find(path);
  return found ? found->transform() : nullptr;
}

// The walk starts at this transform, so it counts as a child of itself. A null ancestor gives
// false, since the loop ends before comparing null.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}

std::size_t Transform::GetSiblingIndex() const { return gameObject()->GetSiblingIndex(); }
void Transform::SetSiblingIndex(std::size_t index) { gameObject()->SetSiblingIndex(index); }
// -1 becomes the largest std::size_t, an index past any real sibling.
void Transform::SetAsLastSibling() { gameObject()->SetSiblingIndex(static_cast<std::size_t>(-1)); }

void Transform::CopyPlacementFrom(const Transform& other) {
  // Through the setter: a rect transform keeps its position as an anchored one.
  SetLocalPosition(other.localPosition());
  // Copies local values, so both end up in the same world place only if their parents are placed
  // alike.
  localRotation_ = other.localRotation_;
  localScale_ = other.localScale_;
}

void Transform::Transfer(Fields& f) {
  // Works on a local copy because the position may be computed and have no field to bind. It is
  // stored back only when reading, so writing leaves the transform untouched.
  Vector3 p = localPosition();
  f.Field("localPosition", p);
  if (f.reading()) SetLocalPosition(p);
  TransferRotationAndScale(f);
}

void Transform::TransferRotationAndScale(Fields& f) {
  f.Field("localRotation", localRotation_);
  f.Field("localScale", localScale_);
}

// DestroyImmediate asks this before it marks the object, so a refusal leaves the transform fully
// alive. While playing, Destroy only queues, and the error appears when the queue is flushed.
bool Transform::RefusesDestroy() const {
  Debug::LogError("Can't destroy Transform component of '" + gameObject()->name() +
                  "'. If you want to destroy the game object, please call 'Destroy' on the game "
                  "object instead. Destroying the transform component is not allowed.");
  return true;
}

}  // namespace engine
