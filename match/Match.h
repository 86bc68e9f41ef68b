// One match, from the team-selection screen back to it: the set-up of the
// per-match values (referee, pitch, wind, skill, half length, tactics), the
// loop of match frames with its clock and in-match keys, and the write-back
// of what the match changed into the team set.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "data/TeamSet.h"
#include "input/Control.h"
#include "sim/World.h"

// ---- The options' values (the per-match values are in the match record,
// sim/World.h) ----
// The options' values as match set-up takes them, by option value (entry
// 0 empty): the pitch surfaces 1..4 (what each does to the ball; the
// statistics panel shows them too) and 5 drawn, the wind (none, 10, 20,
// drawn), the half lengths, the computer's skill. The options screen never
// lets two rows show the same text, hence the trailing blanks on the two
// drawn values ("Random" is also the referee's).
constexpr int32_t PitchTypeCount = 5;  // surfaces 1..4
constexpr int32_t PitchOptionCount = 6, WindOptionCount = 5, HalfLengthOptionCount = 6, SkillOptionCount = 5;
extern const char* const PitchOptionNames[PitchOptionCount];
extern const char* const WindOptionNames[WindOptionCount];
extern const char* const HalfLengthOptionNames[HalfLengthOptionCount];
extern const char* const SkillOptionNames[SkillOptionCount];

// ---- Flags of the match loop ----
extern bool QuitMatch;
extern bool Paused;
extern bool ReplayRequested;
extern bool PlotBall;
extern bool KeepReplay;          // F6 in the viewer: keep what is being watched
extern uint8_t TacticsRequests;  // bit 1: slot 0's tactics screen, bit 2: slot 1's
extern int32_t ZoomLevel;        // match camera zoom; larger is lower and closer
extern int32_t ReplayView;       // 0 top-down .. 9
constexpr int32_t ReplayViewCount = 10;

// How a match is to be played: the teams, who controls them, and the
// choices of the options screen.
struct TMatchOptions {
  uint8_t Home = 0, Away = 1;  // team set indexes, different
  uint8_t Kind = mkFriendly;
  uint8_t HomeController = ctComputer, AwayController = ctComputer;
  int32_t Pitch = 3;                                      // 1..4, anything else drawn
  int32_t Wind = 1;                                       // 1 none, 2, 3, anything else a drawn strength
  int32_t Referee = 16;                                   // 0..15, anything else drawn
  int32_t Skill = 3;                                      // computer skill 1..4
  std::string HalfLength = "01:00";                       // "MM:SS" or "Golden Goal"
  bool Joy1Alternative = false, Joy2Alternative = false;  // "1-Pass 2-Kick"
  bool SaveTeamSet = true;                                // write what the match changed back to the file
  // The match's seed: everything drawn in it comes from here. Nothing:
  // the next of the seeds SeedMatches started.
  std::optional<uint64_t> Seed;
};

// The seeds of the matches to come: the first is this seed itself, each
// next one follows from the last.
void SeedMatches(uint64_t seed);
uint64_t NextMatchSeed();
// The same sequence over a state of the caller's own: returns the state as
// it stands and steps it on.
uint64_t NextSeedFrom(uint64_t& state);

struct TMatchResult {
  uint8_t Home, Away;  // team indexes
  uint8_t HomeGoals, AwayGoals;
  bool TeamSetSaved;  // false when the team set was to be written and could not be
  uint64_t FinalHash = 0;  // the match's state hash once its last frame had run
  bool Completed = false;  // played to its end, not left through the quit menu
};

// ---- The match minute ----
// The football minute of the match in play, as a report or a replay names
// it: each half read from the clock as 45 minutes whatever its length, and
// golden-goal time counted on past 90 (from 0 when the whole match is
// golden goal) by its own frames of open play, the clock standing at zero.
// A fresh one for every match; Frame once per match frame.
struct TMatchMinute {
  bool Golden = false;       // golden-goal time was being played at the last frame
  int32_t GoldenFrames = 0;  // its frames of open play so far
  void Frame();
  int32_t Minute() const;
};
constexpr int32_t LastMatchMinute = 9999;

// ---- Set-up tables ----
struct TSkillRow {
  int32_t ClaimPercent, ReactionLag, DribbleDamping, SkillFactor;
};
extern const TSkillRow ComputerSkillTable[5];  // by skill 1..4

// ---- Set-up steps (each used by PlayMatch in its order) ----
// Option 16 (or anything outside 0..15) draws the referee.
void ChooseReferee(int32_t referee_option);
void ApplyComputerSkill(int32_t skill);
// Option 5 (or anything outside 1..4) draws the surface.
void ChoosePitch(int32_t pitch_option);
// The wind for options 1..3 (calm, 10, 20) or 4 (anything else: a drawn
// strength); the flags sway from strength 2 up.
void ChooseWind(int32_t wind_option);
// The frames of one half on the clock for a half-length text ("Golden
// Goal" plays halves of 18000).
int32_t HalfLengthFrames(const std::string& text);
// Sets HalfLengthText, ClockText, GoldenGoal, HalfFrames, MatchFrames, HalfUnits.
void SetHalfLength(const std::string& text);
// A tactics name that names no usable file becomes "433", else "default".
void CheckTacticsName(TTeam& team);
// Served suspensions taken off, this match's bookings added.
void ApplySuspensions(TTeam& team);
void ApplyJoystickButtons(bool joy1_alternative, bool joy2_alternative);

// The whole match. False without playing when a team index is not in the
// team set or both are the same team. Returns once the team set has been
// written back; a failed write is logged and told to the player.
bool PlayMatch(const TMatchOptions& options, TMatchResult& result);

// ---- The loop ----
// One period of play; true when it ended at full time, false when abandoned.
bool RunMatchLoop();
void HandleMatchKeys();
void HandleReplayKeys();
// The default zoom for the screen width.
int32_t DefaultZoomLevel();

// The loop's flags cleared for a new match: quit, replay, pause, slow
// motion, the ball plot and the tactics requests.
void ClearMatchFlags();
// Every per-match value and flag back to its state before any match.
void ResetMatchState();
