// A 3x3 matrix of floats, row major, acting on column vectors (x, y, 1). Translate, Rotate and
// Scale pre-multiply, so the newest operation acts last on a point.
#pragma once

namespace Frost {

struct Vector3 {
  float x;
  float y;
  float z;
};

class Matrix3x3 {
 public:
  struct Uninitialized {};
  explicit Matrix3x3(Uninitialized) {}
  // The identity.
  Matrix3x3() { LoadIdentity(); }

  void LoadIdentity();
  // this x other.
  Matrix3x3 Multiply(const Matrix3x3& other) const;
  Vector3 Transform(float x, float y, float z) const;
  void Translate(float tx, float ty);
  // Radians.
  void Rotate(float angle);
  void Scale(float sx, float sy);

  float& At(int row, int column) { return m[row * 3 + column]; }
  float At(int row, int column) const { return m[row * 3 + column]; }

  float m[9];
};

}  // namespace Frost
