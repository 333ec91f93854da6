/*
 * Declares the rotation type, whose product with another rotation chains them and whose product
 * with a vector turns it. The constructor stores its components as given, so the unit length that
 * rotating and inverting depend on is up to the caller, with normalized() to restore it.
 */
#pragma once
// Rotations as unit quaternions; Euler angles in degrees, applied Z, then X, then Y.
#include "engine/math/vector.h"

namespace engine {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
  static Quaternion AngleAxis(float deg, Vector3 axis);
  // Negating the vector part inverts only a unit quaternion, since the length is not divided out.
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);

  // Degrees in [0, 360).
  Vector3 eulerAngles() const;
  Quaternion normalized() const;

  Quaternion operator*(Quaternion o) const;
  Vector3 operator*(Vector3 v) const;
  // Compares components exactly, so q and -q differ although they turn a vector alike.
  constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace engine
