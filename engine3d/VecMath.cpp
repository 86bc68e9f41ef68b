/*
 * Keeps the one camera and does the integer arithmetic that carries points from world to view to
 * screen and back. UpdateCamera turns the angles and the pivot into CamRot and CamPos, so it has
 * to run after either changes and before points are transformed with them. The rotations read
 * sines and cosines scaled by 16384 from tables that are filled while the program loads. Sums of
 * products are cut to 32 bits on purpose, then divided with truncation toward zero.
 */
#include "engine3d/VecMath.h"

#include <cmath>
#include <numbers>

#include "base/IntMath.h"
#include "graphics/Display.h"

int32_t SinTable[4096];
int32_t* const CosTable = SinTable + 2048;
uint8_t SqrtTable[65537];
uint32_t ByteFill[256];

Vec3 CamPivot{};
int32_t CamPitch = 0, CamRoll = 0, CamYaw = 0;
int32_t CamDistance = 0;
Vec3 CamPos{};
ViewRotation CamRot{};
bool PerspectiveMode = false;
Vec3 LightDir{};

namespace {

// The game's products and sums are 32-bit; keep the wrap explicit so an
// out-of-range input is a wrong number, never undefined behaviour.
int64_t Mul(int32_t a, int32_t b) { return static_cast<int64_t>(a) * b; }

}  // namespace

Vec3 SetVec3(int32_t x, int32_t y, int32_t z) { return {x, y, z}; }

void AddVec3(Vec3& a, const Vec3& b) {
  a.x = Wrap32(static_cast<int64_t>(a.x) + b.x);
  a.y = Wrap32(static_cast<int64_t>(a.y) + b.y);
  a.z = Wrap32(static_cast<int64_t>(a.z) + b.z);
}

int32_t DotProduct(const Vec3& a, const Vec3& b) {
  return Wrap32(Mul(a.x, b.x) + Mul(a.y, b.y) + Mul(a.z, b.z));
}

Vec3 CrossProduct(const Vec3& a, const Vec3& b) {
  return {Wrap32(Mul(a.y, b.z) - Mul(a.z, b.y)), Wrap32(Mul(a.z, b.x) - Mul(a.x, b.z)),
          Wrap32(Mul(a.x, b.y) - Mul(a.y, b.x))};
}

Vec3 NormalizeVec(const Vec3& v) {
  const float x = static_cast<float>(v.x) / 256.0f;
  const float y = static_cast<float>(v.y) / 256.0f;
  const float z = static_cast<float>(v.z) / 256.0f;
  const float len = std::sqrt(x * x + y * y + z * z);
  if (len == 0.0f) return {0, 0, 0};  // no model face is degenerate; keep it harmless
  // The length was taken of v / 256 and the products use 32, so the result is 32 * 256 = 8192
  // long: (1, 1, 1) gives 4730 on each axis.
  return {RoundToInt(static_cast<float>(Mul(32, v.x)) / len),
          RoundToInt(static_cast<float>(Mul(32, v.y)) / len),
          RoundToInt(static_cast<float>(Mul(32, v.z)) / len)};
}

// The order of the corners decides the side the normal points to: (0, 0, 0), (100, 0, 0), (0, 100,
// 0) gives (0, 0, 8192), and swapping the last two gives -8192.
Vec3 FaceNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
  const Vec3 a{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  const Vec3 b{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
  return NormalizeVec(CrossProduct(a, b));
}

Vec3 RotateZ(int32_t angle, const Vec3& v) {
  const int32_t c = CosTable[angle];
  const int32_t s = SinTable[angle];
  return {FixDiv(Mul(v.x, c) - Mul(v.y, s)), FixDiv(Mul(v.x, s) + Mul(v.y, c)), v.z};
}

// u goes in the low byte and 255 - v in the high one: u 10, v 0 packs to 0xFF0A.
uint16_t PackUV(uint8_t u, uint8_t v) { return static_cast<uint16_t>(u | ((255 - v) << 8)); }

Vec3 RotateYawPitch(const ViewRotation& r, const Vec3& v) {
  const int32_t x1 = FixDiv(Mul(v.x, r.CosYaw) - Mul(v.y, r.SinYaw));
  const int32_t y1 = FixDiv(Mul(v.x, r.SinYaw) + Mul(v.y, r.CosYaw));
  const int32_t y2 = FixDiv(Mul(y1, r.CosPitch) - Mul(v.z, r.SinPitch));
  const int32_t z2 = FixDiv(Mul(y1, r.SinPitch) + Mul(v.z, r.CosPitch));
  return {x1, y2, z2};
}

Vec3 RotateView(const ViewRotation& r, const Vec3& v) {
  const Vec3 yp = RotateYawPitch(r, v);
  const int32_t x3 = FixDiv(Mul(yp.x, r.CosRoll) - Mul(yp.z, r.SinRoll));
  const int32_t z3 = FixDiv(Mul(yp.x, r.SinRoll) + Mul(yp.z, r.CosRoll));
  return {x3, yp.y, z3};
}

Vec3 WorldToView(const ViewRotation& r, const Vec3& p) {
  return RotateView(r, {p.x - CamPos.x, p.y - CamPos.y, p.z - CamPos.z});
}

// Undoes RotateView in reverse order, roll, pitch, then yaw, each with its sine's sign turned, and
// adds CamPos last. Truncation in each step means a round trip can be off by a few units.
Vec3 ViewToWorld(const ViewRotation& r, const Vec3& v) {
  const int32_t b = FixDiv(Mul(v.x, r.CosRoll) + Mul(v.z, r.SinRoll));
  const int32_t d = FixDiv(-Mul(v.x, r.SinRoll) + Mul(v.z, r.CosRoll));
  const int32_t f = FixDiv(Mul(v.y, r.CosPitch) + Mul(d, r.SinPitch));
  const int32_t g = FixDiv(-Mul(v.y, r.SinPitch) + Mul(d, r.CosPitch));
  return {FixDiv(Mul(b, r.CosYaw) + Mul(f, r.SinYaw)) + CamPos.x,
          FixDiv(-Mul(b, r.SinYaw) + Mul(f, r.CosYaw)) + CamPos.y, g + CamPos.z};
}

// Only yaw turns the point. Height becomes negative depth, so a higher point comes out nearer to a
// camera looking down.
Vec3 TopDownRotate(int32_t cos_yaw, int32_t sin_yaw, const Vec3& v) {
  return {FixDiv(Mul(v.x, cos_yaw) - Mul(v.y, sin_yaw)), -v.z, FixDiv(Mul(v.x, sin_yaw) + Mul(v.y, cos_yaw))};
}

namespace {

// Adding and taking away 3 * 2^18 in single precision leaves 4 fraction
// bits: the accelerator's sub-pixel grid.
float SnapSixteenth(float v) { return (v + 786432.0f) - 786432.0f; }

}  // namespace

ScreenPoint ProjectPoint(const Vec3& v) {
  if (v.y == 0)
    return {static_cast<float>(Wrap32(Mul(ProjScale, v.x)) + HalfWidth),
            static_cast<float>(Wrap32(Mul(ProjScale, v.z)) + HalfHeight)};
  const float depth = static_cast<float>(v.y);
  const float sx = static_cast<float>(Wrap32(Mul(ProjScale, v.x))) / depth + static_cast<float>(HalfWidth);
  const float sy = static_cast<float>(Wrap32(Mul(ProjScale, v.z))) / depth + static_cast<float>(HalfHeight);
  // The snap works on the sum's float spacing, so it holds for positions within 262144 of zero:
  // 100.03 becomes 100.0.
  return {SnapSixteenth(sx), SnapSixteenth(sy)};
}

Vec3 ScreenToGround(int32_t sx, int32_t sy) {
  return {Wrap32(Mul(sx - HalfWidth, CamPos.z)) / ProjScale + CamPos.x,
          Wrap32(Mul(sy - HalfHeight, CamPos.z)) / ProjScale + CamPos.y, 0};
}

// The ends must lie at different depths, as their difference is the divisor. Depths 500 and 1500
// give t = 0.5, the middle of the edge.
Vec3 NearPlaneCut(const Vec3& a, const Vec3& b) {
  const float t = static_cast<float>(NearPlane - a.y) / static_cast<float>(b.y - a.y);
  return {a.x + RoundToInt(static_cast<float>(b.x - a.x) * t), NearPlane,
          a.z + RoundToInt(t * static_cast<float>(b.z - a.z))};
}

Vec3 ShadowPoint(const Vec3& v) {
  if (PerspectiveMode) {
    Vec3 w = ViewToWorld(CamRot, v);
    // The shift grows with height: at z 1000 and a light component of 4730 it is 288 units.
    w.x += FixDiv(Mul(LightDir.x, w.z));
    w.y += FixDiv(Mul(LightDir.y, w.z));
    w.z = 0;
    return WorldToView(CamRot, w);
  }
  // Top-down: across and down the screen the light's slant differs.
  const int32_t h = v.y - CamPos.z;
  // h is minus the height above the ground. For h -1000 the shadow moves 433 across and 346 down,
  // at ground depth CamPos.z.
  return {v.x - Wrap32(Mul(LightDir.x, h)) / 10922, CamPos.z, v.z - Wrap32(Mul(LightDir.y, h)) / 13653};
}

void UpdateCamera() {
  CamPitch &= AngleMask;
  CamRoll &= AngleMask;
  CamYaw &= AngleMask;
  CamRot = {CosTable[CamPitch], SinTable[CamPitch], CosTable[CamRoll],
            SinTable[CamRoll],  CosTable[CamYaw],   SinTable[CamYaw]};
  // ViewToWorld adds CamPos, so the pivot has to be in it before the distance is applied.
  CamPos = CamPivot;
  if (CamDistance != 0) CamPos = ViewToWorld(CamRot, {0, CamDistance, 0});
}

void BuildTrigTables() {
  for (int i = 0; i < 2048; ++i) {
    const double a = i * std::numbers::pi / 1024.0;
    SinTable[i] = RoundToInt(std::sin(a) * FixOne);
    CosTable[i] = RoundToInt(std::cos(a) * FixOne);
  }
  for (int i = 0; i <= 65536; ++i)
    SqrtTable[i] = static_cast<uint8_t>(RoundToInt(std::sqrt(static_cast<double>(i))) & 0xFF);
  for (uint32_t i = 0; i < 256; ++i) ByteFill[i] = i * 0x01010101u;
}

namespace {
// The tables are filled before anything runs: the simulation reads them in
// headless matches and tools, where no display is ever opened to build them.
const bool TablesBuiltAtLoad = (BuildTrigTables(), LightDir = NormalizeVec(SetVec3(1, 1, 1)), true);
}  // namespace
