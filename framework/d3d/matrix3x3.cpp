// The placement matrix of transformed blits.
#include "framework/d3d/matrix3x3.h"

#include <cmath>

namespace Frost {

// Each operation builds an elementary matrix and multiplies it in front of the current one, so
// calls are written in the order a point undergoes them: Translate(10, 0) then Scale(2, 2) sends x
// = 1 to 22.
void Matrix3x3::LoadIdentity() {
  for (int i = 0; i < 9; ++i) m[i] = (i % 4 == 0) ? 1.0f : 0.0f;
}

Matrix3x3 Matrix3x3::Multiply(const Matrix3x3& other) const {
  // All nine cells are written below, so no identity is loaded first; a separate result lets
  // callers assign the product back to an operand.
  Matrix3x3 result{Uninitialized{}};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 3; ++k) sum += At(row, k) * other.At(k, column);
      result.At(row, column) = sum;
    }
  }
  return result;
}

Vector3 Matrix3x3::Transform(float x, float y, float z) const {
  return {m[0] * x + m[1] * y + m[2] * z, m[3] * x + m[4] * y + m[5] * z,
          m[6] * x + m[7] * y + m[8] * z};
}

void Matrix3x3::Translate(float tx, float ty) {
  Matrix3x3 t;
  t.At(0, 2) = tx;
  t.At(1, 2) = ty;
  *this = t.Multiply(*this);
}

void Matrix3x3::Rotate(float angle) {
  Matrix3x3 r;
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  r.At(0, 0) = c;
  r.At(0, 1) = -s;
  r.At(1, 0) = s;
  r.At(1, 1) = c;
  *this = r.Multiply(*this);
}

void Matrix3x3::Scale(float sx, float sy) {
  Matrix3x3 s;
  s.At(0, 0) = sx;
  s.At(1, 1) = sy;
  *this = s.Multiply(*this);
}

}  // namespace Frost
