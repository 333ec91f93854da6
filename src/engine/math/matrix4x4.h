#pragma once
// Column-vector 4x4 matrix for placements: translation, rotation and scale.
#include "engine/math/quaternion.h"

namespace engine {

struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};  // m[row][col]

  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  // General inverse; a singular matrix (a zero scale) gives the identity.
  Matrix4x4 inverse() const;
};

}  // namespace engine
