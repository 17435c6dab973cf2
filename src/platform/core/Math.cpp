/*
 * Does the longer quaternion, colour and matrix calculations behind the inline math types. Angles
 * come in and go out in degrees and are turned into radians inside. Quaternions are expected to
 * have unit length, and the matrix code works column by column on affine matrices. Nothing here
 * keeps state, so calls can come in any order.
 */
#include "platform/core/Math.h"

#include <cstdio>
#include <cstring>

namespace ph {

// Rotation order: z first, then x, then y (q = qy * qx * qz).
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  // Quaternions hold half angles. Euler(0, 0, 90) uses 45 degrees and gives about (0, 0, 0.707,
  // 0.707).
  float hx = xDeg * kDeg2Rad * 0.5f, hy = yDeg * kDeg2Rad * 0.5f, hz = zDeg * kDeg2Rad * 0.5f;
  Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  // The axis may have any length above 1e-5; below that Normalized() returns a zero vector.
  Vector3 n = axis.Normalized();
  float h = deg * kDeg2Rad * 0.5f, s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of Euler(): R = Ry * Rx * Rz.
  float sx = 2.0f * (w * x - y * z);
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  sx = Mathf::Clamp(sx, -1.0f, 1.0f);
  float ex, ey, ez;
  if (std::fabs(sx) > 0.99999f) {  // gimbal lock: put everything on y
    ex = std::copysign(90.0f, sx);
    // Near 90 degrees of x, the y and z turns share one axis and only their combination can be
    // read. Euler(90, 30, 10) comes back as about (90, 20, 0).
    ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
    ez = 0;
  } else {
    ex = std::asin(sx) * kRad2Deg;
    ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
    ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
  }
  auto snap = [](float a) {
    a = Mathf::Repeat360(a);
    // Values within float noise of 360 read as 0.
    return a > 359.9999f ? 0.0f : a;
  };
  return {snap(ex), snap(ey), snap(ez)};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 u{x, y, z};
  // Same result as q * v * inverse(q) for a unit quaternion, with two cross products instead of
  // two full quaternion products.
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  // Too short to have a direction, so the identity is returned instead of dividing by almost zero.
  if (m < 1e-12f) return {};
  return {x / m, y / m, z / m, w / m};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::fabs(Dot(a, b));
  d = std::min(d, 1.0f);
  // The dot is the cosine of half the angle. Rotations closer than about 0.16 degrees report
  // exactly 0.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // With nearly equal inputs sin(th) is close to zero and the division below loses precision, so
  // blend in a straight line and restore unit length.
  if (d > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
  }
  float th = std::acos(d), s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

bool Color::TryParseHtml(const char* text, Color& out) {
  if (!text || text[0] != '#') return false;
  size_t n = std::strlen(text + 1);
  if (n != 6 && n != 8) return false;
  // Alpha stays 255 when only six digits are given.
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < n; i += 2) {
    unsigned byte = 0;
    for (size_t k = 0; k < 2; ++k) {
      char c = text[1 + i + k];
      unsigned d;
      if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
      else return false;
      // "80" becomes 8 * 16 + 0 = 128.
      byte = byte * 16 + d;
    }
    v[i / 2] = byte;
  }
  // Written only after every digit has parsed, so a failed call leaves out untouched.
  out = FromBytes(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]));
  return true;
}

Matrix4 Matrix4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  Matrix4 o;
  float x = r.x, y = r.y, z = r.z, w = r.w;
  float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
  // Each column is a rotated axis times its scale, so a point is scaled first, then rotated, then
  // moved.
  o.m[0][0] = (1 - 2 * (yy + zz)) * s.x;
  o.m[0][1] = (2 * (xy + wz)) * s.x;
  o.m[0][2] = (2 * (xz - wy)) * s.x;
  o.m[1][0] = (2 * (xy - wz)) * s.y;
  o.m[1][1] = (1 - 2 * (xx + zz)) * s.y;
  o.m[1][2] = (2 * (yz + wx)) * s.y;
  o.m[2][0] = (2 * (xz + wy)) * s.z;
  o.m[2][1] = (2 * (yz - wx)) * s.z;
  o.m[2][2] = (1 - 2 * (xx + yy)) * s.z;
  o.m[3][0] = t.x;
  o.m[3][1] = t.y;
  o.m[3][2] = t.z;
  return o;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      // The product applies o first and this matrix second.
      for (int k = 0; k < 4; ++k) s += m[k][rr] * o.m[c][k];
      r.m[c][rr] = s;
    }
  return r;
}

Matrix4 Matrix4::Inverse() const {
  // Affine: invert the 3x3 part, then the translation.
  float a = m[0][0], b = m[1][0], c = m[2][0];
  float d = m[0][1], e = m[1][1], f = m[2][1];
  float g = m[0][2], h = m[1][2], i = m[2][2];
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  Matrix4 r;
  // The limit is on the volume factor: a uniform scale of 1e-7 gives 1e-21 and counts as
  // degenerate.
  if (std::fabs(det) < 1e-20f) {
    // Degenerate (a zero scale): no inverse; give the pure inverse translation.
    r.m[3][0] = -m[3][0];
    r.m[3][1] = -m[3][1];
    r.m[3][2] = -m[3][2];
    return r;
  }
  float inv = 1.0f / det;
  float i00 = A * inv, i01 = -(b * i - c * h) * inv, i02 = (b * f - c * e) * inv;
  float i10 = B * inv, i11 = (a * i - c * g) * inv, i12 = -(a * f - c * d) * inv;
  float i20 = C * inv, i21 = -(a * h - b * g) * inv, i22 = (a * e - b * d) * inv;
  // r rows: [i00 i01 i02; i10 i11 i12; i20 i21 i22]
  r.m[0][0] = i00; r.m[1][0] = i01; r.m[2][0] = i02;
  r.m[0][1] = i10; r.m[1][1] = i11; r.m[2][1] = i12;
  r.m[0][2] = i20; r.m[1][2] = i21; r.m[2][2] = i22;
  Vector3 t{m[3][0], m[3][1], m[3][2]};
  // The offset must be undone in the inverted axes. Scale 2 with translation 4 on x gives 0.5 and
  // -(0.5 * 4) = -2.
  r.m[3][0] = -(i00 * t.x + i01 * t.y + i02 * t.z);
  r.m[3][1] = -(i10 * t.x + i11 * t.y + i12 * t.z);
  r.m[3][2] = -(i20 * t.x + i21 * t.y + i22 * t.z);
  return r;
}

}  // namespace ph
