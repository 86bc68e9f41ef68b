// Integer vector arithmetic with 14-bit fixed-point sines and cosines, the
// camera state and the transforms between world, view and screen space.
// World: x across the pitch, y along it, z up. View: x right, y depth,
// z down the screen. Angles are 2048ths of a turn.
#pragma once
#include <cstdint>

struct Vec3 {
  int32_t x, y, z;
};

struct ScreenPoint {
  float x, y;
};

constexpr int32_t AngleMask = 2047;  // callers mask angles that can run over
constexpr int32_t FixOne = 16384;    // table scale
constexpr int32_t NearPlane = 1000;  // smallest drawn depth

// 2048 sines followed by 2048 cosines: SinTable[i + 2048] is CosTable[i].
extern int32_t SinTable[4096];
extern int32_t* const CosTable;
// Entry i: sqrt(i) rounded, kept in 8 bits (65281..65536 round to 256, so 0).
extern uint8_t SqrtTable[65537];
// Entry i: the byte i repeated four times.
extern uint32_t ByteFill[256];

// Cos and sin of pitch, roll and yaw, in this order, table scale.
struct ViewRotation {
  int32_t CosPitch, SinPitch, CosRoll, SinRoll, CosYaw, SinYaw;
};

// The one camera.
extern Vec3 CamPivot;  // z is the camera height
extern int32_t CamPitch, CamRoll, CamYaw;
extern int32_t CamDistance;   // 0: at the pivot; negative: back along the view axis
extern Vec3 CamPos;           // derived
extern ViewRotation CamRot;   // derived
extern bool PerspectiveMode;  // false: the top-down match view
extern Vec3 LightDir;         // normalise(1, 1, 1), set when the program loads

// A fixed-point sum divided by 16384, truncating toward zero. The sum is
// taken as the 32-bit value the products add up to.
inline int32_t FixDiv(int64_t sum) {
  const auto s = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(sum)));
  return s / FixOne;
}

Vec3 SetVec3(int32_t x, int32_t y, int32_t z);
void AddVec3(Vec3& a, const Vec3& b);
int32_t DotProduct(const Vec3& a, const Vec3& b);  // wraps on overflow
Vec3 CrossProduct(const Vec3& a, const Vec3& b);   // wraps on overflow
Vec3 NormalizeVec(const Vec3& v);                  // length 8192; zero stays zero
Vec3 FaceNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2);
Vec3 RotateZ(int32_t angle, const Vec3& v);  // angle 0..2047, not masked
uint16_t PackUV(uint8_t u, uint8_t v);       // v stored flipped

Vec3 WorldToView(const ViewRotation& rot, const Vec3& p);
Vec3 RotateView(const ViewRotation& rot, const Vec3& v);
Vec3 ViewToWorld(const ViewRotation& rot, const Vec3& v);
Vec3 RotateYawPitch(const ViewRotation& rot, const Vec3& v);
Vec3 TopDownRotate(int32_t cos_yaw, int32_t sin_yaw, const Vec3& v);
// Perspective projection with the display's ProjScale and centre, snapped
// to 1/16 pixel; depth 0 does not divide.
ScreenPoint ProjectPoint(const Vec3& v);
// The ground point under a top-down camera for a screen position.
Vec3 ScreenToGround(int32_t sx, int32_t sy);
Vec3 NearPlaneCut(const Vec3& a, const Vec3& b);
Vec3 ShadowPoint(const Vec3& v);

void UpdateCamera();
void BuildTrigTables();
