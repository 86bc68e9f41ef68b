// Ball physics, once per frame after the actors have moved.
#pragma once
#include <cstdint>

void StepBall();
// (VX div 1024)^2 + (VY div 1024)^2 of the ball's current velocity.
int32_t BallSpeedSq();

// The pitch surface 1..4: PitchType and the ball's bounce and roll factors.
void SetPitchSurface(uint8_t pitch_type);
// Draws WindX and WindY for the wind option 1..4 (none, 10, 20, random
// strength) until the vector is at least as long as the strength; returns
// the strength, which decides whether the flags sway.
int32_t DrawWind(int32_t option);
