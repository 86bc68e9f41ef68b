// Ball physics, once per frame after the actors have moved.
#pragma once
#include <cstdint>

void StepBall();
// (VX div 1024)^2 + (VY div 1024)^2 of the ball's current velocity.
int32_t BallSpeedSq();
