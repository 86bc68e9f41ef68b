#include "engine3d/Camera.h"

#include "base/IntMath.h"
#include "engine3d/VecMath.h"
#include "graphics/Display.h"

namespace {

// The camera's place with the ball on the centre spot: 72 units off the
// spot (16896, 25088), toward the positive corner.
constexpr int32_t RestX = 16968, RestY = 25160;

// The seen ground's bounds; each reached bound, itself included, holds.
struct TViewLimits {
  int32_t Top, Left, Bottom, Right;
};
constexpr TViewLimits FollowLimits{2112, 1632, 48064, 32160};
constexpr TViewLimits SnapLimits{2048, 1536, 48128, 32256};

int32_t Offset(int32_t fine, int32_t centre, int32_t divisor) {
  return Wrap32(int64_t{fine} - centre) / divisor;
}

// Each test on the ground corners as seen after the move, in this order.
void Clamp(const TViewLimits& limit, int32_t h) {
  const Vec3 g0 = ScreenToGround(0, 0);
  const Vec3 g1 = ScreenToGround(ScreenWidth - 1, ScreenHeight - 1);
  const int32_t half_h = Wrap32(int64_t{HalfHeight} * h) / ProjScale;
  const int32_t half_w = Wrap32(int64_t{HalfWidth} * h) / ProjScale;
  if (g0.y <= limit.Top) CamPos.y = half_h + limit.Top;
  if (g0.x <= limit.Left) CamPos.x = half_w + limit.Left;
  if (g1.y >= limit.Bottom) CamPos.y = limit.Bottom - half_h;
  if (g1.x >= limit.Right) CamPos.x = limit.Right - half_w;
}

}  // namespace

void SetZoom(int32_t zoom) {
  if (zoom <= 0) return;
  CamPivot.z = Wrap32(int64_t{3072} * ProjScale) / zoom;
  CamPivot.x = CamPos.x;
  CamPivot.y = CamPos.y;
  UpdateCamera();
}

void FollowBall(int32_t ball_x, int32_t ball_y) {
  if (ProjScale <= 0) return;  // no display: no view to keep in bounds
  const int32_t h = CamPos.z;
  const int32_t x0 = CamPos.x, y0 = CamPos.y;
  const int32_t across = h / 800 + 64, along = 64 - h / 3000;
  // A camera so high that the divisor reaches 0 (no zoom gets there) stays put.
  if (across == 0 || along == 0) return;
  const int32_t tx = Offset(ball_x, CentreSpotFineX, across) + RestX;
  const int32_t ty = Offset(ball_y, CentreSpotFineY, along) + RestY;
  CamPos.x = Wrap32(int64_t{7} * x0 + tx) / 8;
  CamPos.y = Wrap32(int64_t{7} * y0 + ty) / 8;
  Clamp(FollowLimits, h);
}

void SnapToBall(int32_t ball_x, int32_t ball_y) {
  if (ProjScale <= 0) return;
  const int32_t h = CamPos.z;
  const int32_t across = h / 800 + 64, along = 64 - h / 2000;
  if (across == 0 || along == 0) return;
  CamPos.x = Offset(ball_x, CentreSpotFineX, across) + RestX;
  CamPos.y = Offset(ball_y, CentreSpotFineY, along) + RestY;
  Clamp(SnapLimits, h);
}
