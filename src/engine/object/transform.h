/*
 * Holds one local position, rotation and scale, and offers them in local and world space. World
 * getters and conversions are computed on demand from the parent chain, and world setters convert
 * back to local values before storing. Only the position accessors are virtual: a subclass can
 * replace how position is stored, while rotation and scale stay common. Code here and in
 * subclasses should therefore read position through localPosition().
 */
#pragma once
// Placement of a scene object relative to its parent, and the hierarchy as scripts see it.
#include <string_view>

#include "engine/math/matrix4x4.h"
#include "engine/object/component.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() = default;

  virtual Vector3 localPosition() const { return localPosition_; }
  virtual void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  Quaternion localRotation() const { return localRotation_; }
  // Normalizing here keeps repeated Rotate calls from letting rounding errors build up in the
  // quaternion.
  void SetLocalRotation(Quaternion q) { localRotation_ = q.normalized(); }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { localRotation_ = Quaternion::Euler(degrees); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  Quaternion rotation() const;
  void SetRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  // The world scale, ignoring the skew a rotated parent gives to a non-uniform scale.
  Vector3 lossyScale() const;
  // Divides by the parent's lossy scale, so it shares the approximation of lossyScale().
  void SetLossyScale(Vector3 world);

  Matrix4x4 localToWorldMatrix() const;
  // Walks the parents and inverts at each call; keep the matrix when converting many points.
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
  // Directions turn with the rotation only; vectors also scale.
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  // Inverts the rotation alone, so the length of the direction is kept whatever the scale.
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }
  // The offset is along world axes, so a rotated or scaled parent does not bend or stretch it.
  void Translate(Vector3 worldOffset) { SetPosition(position() + worldOffset); }
  // Multiplying on the right turns about the object's own axes; on the left it would turn about
  // the parent's.
  void Rotate(Vector3 localDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(localDegrees)); }

  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root() const;
  std::size_t childCount() const;
  Transform* GetChild(std::size_t index) const;
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  // Takes over local position, rotation and scale, but not the parent.
  void CopyPlacementFrom(const Transform& other);

  void Transfer(Fields& fields) override;

 protected:
  bool RefusesDestroy() const override;
  // Shared with RectTransform, which transfers its anchors in place of a local position.
  void TransferRotationAndScale(Fields& fields);

 private:
  // RectTransform overrides both accessors and leaves this field unused.
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
};

}  // namespace engine
