/*
 * Builds, combines, applies and inverts the matrices that place things, treating a vector as a
 * column to the right of the matrix. TRS makes a placement, the product chains two of them, and
 * the two Multiply methods carry points and directions through the result. The inverse works on
 * any matrix, not just on those TRS builds.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  // The terms below form a pure rotation only for a unit quaternion; one of near-zero length
  // becomes the identity here.
  Quaternion q = r.normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 out;
  // Each scale factor multiplies a whole column, so a point is scaled first, then rotated, then
  // moved.
  out.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
  out.m[0][1] = 2 * (xy - wz) * s.y;
  out.m[0][2] = 2 * (xz + wy) * s.z;
  out.m[1][0] = 2 * (xy + wz) * s.x;
  out.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
  out.m[1][2] = 2 * (yz - wx) * s.z;
  out.m[2][0] = 2 * (xz - wy) * s.x;
  out.m[2][1] = 2 * (yz + wx) * s.y;
  out.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
  // The translation fills the last column; the bottom row keeps its default 0, 0, 0, 1.
  out.m[0][3] = t.x;
  out.m[1][3] = t.y;
  out.m[2][3] = t.z;
  return out;
}

// The product applies `o` first and this matrix second, so a parent's matrix goes on the left of
// its child's.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[r][k] * o.m[k][c];
      out.m[r][c] = sum;
    }
  return out;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  float x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
  float y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
  float z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
  float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  // A TRS matrix gives w = 1 and skips the division. A w near zero also skips it, so the undivided
  // point is returned instead of infinities.
  if (std::fabs(w) > 1e-8f && w != 1.0f) return {x / w, y / w, z / w};
  return {x, y, z};
}

// Leaves out the last column, so a direction is turned and scaled but never moved.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
  // Gauss-Jordan with partial pivoting on an augmented copy.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // The left half holds the matrix and the right half the identity; the steps that turn the
      // left into the identity turn the right into the inverse. Doubles keep rounding small along
      // the way.
      a[r][c] = m[r][c];
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    // Taking the largest remaining entry as pivot avoids dividing by a small one, which would
    // magnify rounding errors.
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
    if (std::fabs(a[pivot][col]) < 1e-12) return identity();
    if (pivot != col)
      for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
    double inv = 1.0 / a[col][col];
    for (int c = 0; c < 8; ++c) a[col][c] *= inv;
    for (int r = 0; r < 4; ++r) {
      // The pivot row is skipped because subtracting it from itself would wipe it out.
      if (r == col) continue;
      double f = a[r][col];
      for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
    }
  }
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[r][c] = static_cast<float>(a[r][c + 4]);
  return out;
}

}  // namespace engine
