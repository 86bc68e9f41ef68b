// A match world in open play with both sides scripted: nobody is driven by
// a device or the computer unless a test says so, and everybody stands far
// apart, so the other rules of the frame leave the scene alone.
#pragma once
#include <cmath>

#include "engine3d/VecMath.h"
#include "input/Controls.h"
#include "sim/Formation.h"
#include "sim/Passing.h"
#include "sim/PlayerControl.h"
#include "sim/WorldSteps.h"
#include "tests/sim/SimFixture.h"

class PlayTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    BuildTrigTables();
    Spread();
    GamePhase = gpOpenPlay;
    PhaseStep = 1;
    PhaseTimer = 0;
    PassSide = -1;
    PassTimer = -100;
    FramesSincePass = FramesSinceShot = 100;
    DribbleClock = 0;
    TackleClock = -1000;
    // Scripted records: ReadControls leaves them alone, and a side that is
    // not the computer's plays by a person's rules.
    Controls[0].ControllerType = Controls[1].ControllerType = ctNone;
    Controls[0].Aftertouch = Controls[1].Aftertouch = 0;
    PutBall(0x108000, 0x188000);
  }

  static void PutBall(int32_t x, int32_t y, int32_t z = 0) {
    Ball.X = x;
    Ball.Y = y;
    Ball.Z = z;
    Ball.VX = Ball.VY = Ball.VZ = 0;
  }
  // The distance tables for the present positions, with everybody at rest.
  static void Measure() {
    UpdateProximity();
    SeparateActors();
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i) Players[t][i]->VX = Players[t][i]->VY = 0;
  }
  static TActor& Player(int t, int i) { return *Players[t][i]; }
  static int32_t Speed(int32_t vx, int32_t vy) {
    return static_cast<int32_t>(std::lround(std::sqrt(double(vx) * vx + double(vy) * vy)));
  }
};
