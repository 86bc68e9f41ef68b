// The control record of a team slot. Whatever drives a side (a key set, a
// joystick or the computer) fills the same input fields once per frame; the
// match simulation reads them and keeps its own kick and computer fields here.
#pragma once
#include <cstdint>

constexpr uint8_t ctNone = 0;
constexpr uint8_t ctKeys1 = 1;
constexpr uint8_t ctKeys2 = 2;
constexpr uint8_t ctJoystick1 = 3;
constexpr uint8_t ctJoystick2 = 4;
constexpr uint8_t ctComputer = 5;

struct TBallViewPoint {
  int32_t X, Y;
  bool operator==(const TBallViewPoint&) const = default;
};

// What a person's device gives a side in one frame: the direction and,
// for each button, whether it is down and whether a fresh press came since
// the last frame (a tap shorter than a frame still counts). The simulation
// makes the press and release edges from these against what it last held.
// A match is its set-up and these, frame by frame: whole-match recordings
// keep them.
struct TControlInput {
  uint8_t Dir = 0;  // direction code 0..8
  bool KickDown = false, KickTapped = false;
  bool PassDown = false, PassTapped = false;
  // The program lost the focus since the last frame: whatever the side held
  // is dropped without a release.
  bool Forget = false;
  bool operator==(const TControlInput&) const = default;
};

struct TControl {
  uint8_t PlayerIndex;  // the active player this record drives
  uint8_t LastDir;      // last non-zero direction the player ran in
  // Input fields.
  uint8_t Dir;  // direction code 0..8
  bool KickPressed, KickHeld, KickReleased;
  bool PassPressed, PassHeld, PassReleased;
  // Kick fields.
  int32_t Aftertouch;  // curl and lift left from the last kick; counts down
  bool Trapping;
  uint8_t PreferredDir;  // header facing; the computer's intended direction
  // Computer fields.
  int32_t RunCounter;
  int32_t DecisionCountdown;
  uint8_t ControllerType;  // ct* above
  uint8_t ViewIndex;       // 4-bit ring index into BallView
  TBallViewPoint BallView[16];
  // Computer skill parameters.
  int32_t ClaimPercent;
  int32_t ReactionLag;
  int32_t DribbleDamping;
  int32_t SkillFactor;
  bool operator==(const TControl&) const = default;
};

// Each side's device input as last read (the match loop reads it once per
// frame for the simulation).
extern TControlInput ControlInputs[2];

// Both sides' input back to nothing held.
void ResetControls();
