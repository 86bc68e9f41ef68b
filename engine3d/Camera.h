// The match camera: straight above the pitch at the height the zoom gives,
// trailing the ball with easing and an offset, clamped so the view stays
// over the stadium. The ball's position comes in fine units (1024 to a
// pitch unit), as the simulation keeps it.
#pragma once
#include <cstdint>

// The ball's fine position on the centre spot.
constexpr int32_t CentreSpotFineX = 1081344;
constexpr int32_t CentreSpotFineY = 1605632;

// Camera height 3072 * ProjScale div zoom over where the camera stands now.
// A zoom of 0 or below is not a height and changes nothing.
void SetZoom(int32_t zoom);
// One eased step toward the ball, once per simulated frame; the seen ground
// kept within x 1632..32160, y 2112..48064.
void FollowBall(int32_t ball_x, int32_t ball_y);
// Straight over the ball, the seen ground kept within x 1536..32256,
// y 2048..48128.
void SnapToBall(int32_t ball_x, int32_t ball_y);
