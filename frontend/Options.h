// The player's choices, kept between runs in "sys\soccer.opt": seven menu
// records and the replay view, 228 bytes, little-endian, no header.
#pragma once
#include <cstdint>
#include <string>

#include "data/OptionsFile.h"
#include "frontend/Menu.h"
#include "match/Match.h"

constexpr const char* OptionsFile = "sys\\soccer.opt";

// The options rows of OptionsState.Choice.
constexpr int opPitchMode = 0, opTargetFps = 1, opPitchType = 2, opWind = 3, opHalfLength = 4,
              opSoundEffects = 5, opCrowdEffects = 6, opReferee = 7, opComputerSkill = 8;

// Reads the eight pieces. A missing or short file gives the shipped
// options whole (and false); a value out of range takes its shipped one,
// row by row.
bool ReadOptions();
// Writes the eight pieces: a new file, then put in place of the old one, so
// the old file survives a failed write. False when it could not be written.
bool WriteOptions();

// The Half Length row's value v (1..5) as the match takes it.
std::string HalfLengthOption(int32_t v);

// A match between two teams of the team set as the options set it up: the
// controllers of the control selection, pitch, wind, half length, referee,
// computer skill and the joysticks' button layouts.
TMatchOptions MatchOptionsFromSettings(uint8_t home, uint8_t away);

// Every record and the replay view as shipped (a first run's).
void SetOptionDefaults();
// Every record zero but "Keys 1" against "Computer" and the first two
// teams (tests that set up the rest themselves).
void ResetOptions();
