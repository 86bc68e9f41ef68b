// The match world: every record the simulation advances once per frame.
// Positions are fine units (1024 to one pitch unit); squared distances are
// taken on positions shifted right by 10 and always carry +1 so they are
// never 0. x runs across the pitch, y along it from goal 0 to goal 1.
// Team slot 0 defends goal 0; slot 1 defends goal 1.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/Random.h"
#include "data/Tactics.h"
#include "data/TeamSet.h"
#include "input/Control.h"

// ---- Pitch geometry (fine units) ----
constexpr int32_t TouchLineLow = 0x30000;
constexpr int32_t TouchLineHigh = 0x1E0000;
constexpr int32_t GoalLine0 = 0x30000;
constexpr int32_t GoalLine1 = 0x2E0000;
constexpr int32_t HalfwayY = 0x188000;
constexpr int32_t CentreX = 0x108000;
constexpr int32_t GoalMouthLow = 0xF0000;  // inside of the posts
constexpr int32_t GoalMouthHigh = 0x120000;
constexpr int32_t NetBack0 = 0x26000;
constexpr int32_t NetBack1 = 0x2EA000;
constexpr int32_t NetRoof = 0x10000;
constexpr int32_t PenaltyAreaLowX = 0x84000;
constexpr int32_t PenaltyAreaHighX = 0x18C000;
constexpr int32_t PenaltyArea0Y = 0x9C000;   // below this in front of goal 0
constexpr int32_t PenaltyArea1Y = 0x274000;  // above this in front of goal 1
constexpr int32_t BallRadius = 3072;
// Stadium walls.
constexpr int32_t WallLowX = 0x18000;
constexpr int32_t WallHighX = 0x1F8000;
constexpr int32_t WallLowY = 0x20000;
constexpr int32_t WallHighY = 0x2F0000;

// ---- Direction codes 0..8: (x part 0, 3 or 6) + (y part 0, 1 or 2) ----
struct TDirXY {
  int32_t x, y;
};
extern const TDirXY DirVec[9];     // running vectors, length 4500
extern const TDirXY DirUnit[9];    // unit vectors, length 1024
extern const int32_t DirAngle[9];  // facing angle, 2048ths of a turn
extern const uint8_t OppositeDir[9];
extern const uint8_t DirYPart[9];  // code mod 3
extern const uint8_t DirXPart[9];  // code div 3 * 3
extern const TDirXY GoalBack[2];   // aim points behind goal 0 and goal 1

// ---- Actors ----
constexpr int32_t akObject = 0;
constexpr int32_t akKeeper = 1;
constexpr int32_t akOutfield = 2;

constexpr int32_t acRun = 1;
constexpr int32_t acThrowIn = 3;
constexpr int32_t acSlide = 4;
constexpr int32_t acFallen = 6;
constexpr int32_t acSentOff = 9;
constexpr int32_t acDiveHigh0 = 4;
constexpr int32_t acDiveHigh1 = 5;
constexpr int32_t acDiveLow0 = 6;
constexpr int32_t acDiveLow1 = 7;

struct TActor {
  int32_t Kind;    // ak*: selects the action set
  int32_t Action;  // 0..9 in the kind's action set
  uint8_t Dir;     // direction code it runs and faces in
  int32_t Frame;   // model frame; negative counts up to 0 while the hold frame shows
  int32_t Reserved;
  int32_t FrameStep;  // +1 or -1
  int32_t X, Y;
  int32_t VX, VY;
  int32_t Z, VZ;       // jump height and vertical speed; VZ 0 when not airborne
  int32_t NearestSq;   // squared distance to the nearest other person this frame
  int32_t ShownFrame;  // the frame of FrameTable shown since the last StepActors
  int32_t Yaw;         // the facing shown, 0..2047, eased toward Dir's angle each frame
  bool Running;
  uint8_t Strength;     // resistance to being pushed
  uint8_t BallControl;  // for goalkeepers their goalkeeping
  uint8_t Speed;
  uint8_t Tackling;
  uint8_t Passing;
  uint8_t Shooting;
  uint8_t Reserved2;
  bool operator==(const TActor&) const = default;
};

struct TActionEntry {
  int32_t FirstFrame, LastFrame, HoldFrame;
  int32_t EndMode;   // <0 swing, 0 loop, >0 hold this many frames then run
  int32_t StopLead;  // last frames of the hold in which the actor stops
  int32_t SpeedDiv;  // divides the running velocity
};

constexpr int MaxActors = 32;
constexpr int BallFigureSlot = 25;
constexpr int PenaltyMarkerSlot = 26;
constexpr int MatchActorCount = 27;

// An actor named by its place in the match's actor table, never by address,
// so a copied match names its own actors. Reads like a pointer.
struct TActorRef {
  static constexpr uint8_t None = 0xFF;
  uint8_t Index = None;
  TActorRef() = default;
  TActorRef(std::nullptr_t) {}
  TActorRef(TActor* actor);
  TActor* get() const;
  operator TActor*() const { return get(); }
  TActor* operator->() const { return get(); }
  TActor& operator*() const { return *get(); }
  friend bool operator==(TActorRef a, TActorRef b) { return a.Index == b.Index; }
  friend bool operator==(TActorRef a, const TActor* b) { return a.get() == b; }
  friend bool operator==(TActorRef a, std::nullptr_t) { return a.Index == None; }
};

extern TActionEntry ActionSets[3][10];  // by kind, then action; the same for every match

// ---- Ball ----
struct TBall {
  int32_t X, Y, Z;
  int32_t VX, VY, VZ;
  int32_t SpeedSq;       // (VX div 1024)^2 + (VY div 1024)^2
  int32_t PredX, PredY;  // 15 frames ahead
  int32_t HistX[16], HistY[16];
  int32_t HistVX[16], HistVY[16], HistVZ[16];
  uint8_t HistIndex;  // 4-bit ring index
  bool operator==(const TBall&) const = default;
};

// ---- Match state ----
constexpr uint8_t gpOpenPlay = 0;
constexpr uint8_t gpGoalKick = 1;
constexpr uint8_t gpKeeperBall = 2;
constexpr uint8_t gpFreeKick = 3;
constexpr uint8_t gpPenalty = 4;
constexpr uint8_t gpKickOff = 5;
constexpr uint8_t gpCorner = 6;
constexpr uint8_t gpThrowIn = 7;
constexpr uint8_t gpHalfTime = 8;
constexpr uint8_t gpFullTime = 9;
constexpr uint8_t gpWalkOn = 10;

// MatchStats rows.
constexpr int msShots = 0;
constexpr int msFreeKicks = 1;
constexpr int msCorners = 2;
constexpr int msPasses = 3;

constexpr size_t HalfLengthTextSize = 12;  // room for "Golden Goal"
constexpr uint8_t mkLeague = 0;  // suspensions apply and a draw stands
constexpr uint8_t mkWinnerNeeded = 1;
constexpr uint8_t mkFriendly = 2;

// The whole match as one value: everything that decides how it goes on
// from this frame. Copying it copies the match; assigning a copy back
// restores it exactly. No pointers: actors are named by index. Only the
// simulation and the match set-up write it; everything else reads.
struct TMatchState {
  // ---- Actors ----
  TActor Actors[MaxActors];
  int32_t ActorCount;
  TActorRef Players[2][11];  // index 0 the goalkeeper
  TActorRef Keepers[2];
  TActorRef Officials[3];  // referee, linesman 1, linesman 2

  TBall Ball;

  // ---- Per-frame distances (squared pitch units, +1) ----
  int32_t BallDist[2][11];
  int32_t PredDist[2][11];
  int32_t NearestDist[2];
  int32_t ActivePlayer[2];
  int32_t NextPlayer[2];
  int32_t PredNearest[2];
  int32_t PredSecond[2];
  TActorRef ActiveActor[2];
  int32_t ActiveGap;
  uint8_t LooseBallTeam;
  int32_t GoalDist[2];
  int32_t RefereeDist;
  int32_t MarkDist[2][11][11];

  // ---- Phase, score and statistics ----
  uint8_t GamePhase;
  uint8_t PhaseStep;
  int32_t PhaseTimer;
  uint8_t Offender;
  uint8_t BallTeam;
  uint8_t BallPlayer;
  uint8_t PrevBallPlayer;
  bool OwnGoal;
  int32_t RestartX, RestartY;
  int32_t RestartParam;
  uint8_t RestartDir;
  uint8_t Score[2];
  int32_t MatchStats[4][2];
  int32_t PossessionTime[2];
  int32_t Territory[3];
  uint8_t HalfNumber;
  bool GoldenGoal;
  uint8_t PitchType = 3;
  int32_t BounceFactor = 512, RollFactor = 1006;
  int32_t WindX, WindY;
  // Half length in units of 1800 frames; set with the half length at match
  // set-up and read by the goalkeepers' attributes.
  int32_t HalfUnits;

  // ---- What the rules keep from frame to frame ----
  // The match referee's two card ratings: the chance in percent that a card
  // offence is punished, and how far from the ball a tackle counts as reckless.
  uint8_t CardRate;
  uint8_t CardReach;
  // The free kick's wall line: from the ball toward the near post, 24 units
  // long, fine units.
  int32_t WallX, WallY;
  // The penalty aiming marker's swing speed.
  int32_t MarkerSpeed;
  // The line each team slot's outfield players stay short of, rebuilt at
  // every formation call: [0] limits slot 0 (attacking +y), [1] limits slot 1.
  int32_t OnsideLine[2];

  // ---- The phase machine's pass tracking and open-play counters ----
  int32_t PassSide = -1;         // team slot of the pass in flight, -1 for none
  int32_t PassReceiver;          // index of the player it is aimed at
  int32_t PassTarget[2];         // x, y the receiver runs to
  int32_t PassDist;              // smoothed squared distance receiver-ball
  int32_t PassTimer;             // frames the pass stays tracked
  int32_t FramesSincePass;
  int32_t FramesSinceShot;
  int32_t KeeperClock;
  int32_t KeeperWait;
  int32_t DribbleClock;
  int32_t TackleClock;

  // ---- The sides: control records, teams and formations in play ----
  TControl Controls[2];
  TControlInput Inputs[2];  // the devices' input of the frame being stepped
  TTeam MatchTeams[2];      // slot 0 and slot 1
  TTeamTactics TeamTactics[2];
  TPlayerEntry MatchReferee;  // byte 25 (Keep) holds the derived strictness
  int32_t ComputerSkill = 3;  // 1..4
  uint8_t SubsLeft[2];
  uint8_t MatchKind = mkFriendly;  // 1 a winner is needed, 2 no suspensions
  bool KitChanged;    // side 1 wears its second kit this match

  // ---- The clock ----
  char HalfLengthText[HalfLengthTextSize];  // "01:00" or "Golden Goal"
  char ClockText[6] = "00.00";              // "mm.ss" / "mm:ss": the clock shown and counted down
  int32_t ClockTick = 60;                   // frames to the clock's next one-second step
  int32_t HalfFrames, MatchFrames;

  // ---- The match's own random draws and frame count ----
  TRandom Rng;
  uint32_t Frame;  // simulation steps since set-up; wraps

  bool operator==(const TMatchState&) const = default;
};

// The match being played. The simulation reaches it through the names
// below, each one field of it.
inline TMatchState CurrentMatch;

inline TActor* TActorRef::get() const { return Index == None ? nullptr : &CurrentMatch.Actors[Index]; }
inline TActorRef::TActorRef(TActor* actor)
    : Index(actor ? static_cast<uint8_t>(actor - CurrentMatch.Actors) : None) {}

// A 64-bit hash of every field of a match, stable within a version of the
// simulation (not across versions, nor between byte orders).
uint64_t MatchStateHash(const TMatchState& match);

inline auto& Actors = CurrentMatch.Actors;
inline auto& ActorCount = CurrentMatch.ActorCount;
inline auto& Players = CurrentMatch.Players;
inline auto& Keepers = CurrentMatch.Keepers;
inline auto& Officials = CurrentMatch.Officials;
inline auto& Ball = CurrentMatch.Ball;
inline auto& BallDist = CurrentMatch.BallDist;
inline auto& PredDist = CurrentMatch.PredDist;
inline auto& NearestDist = CurrentMatch.NearestDist;
inline auto& ActivePlayer = CurrentMatch.ActivePlayer;
inline auto& NextPlayer = CurrentMatch.NextPlayer;
inline auto& PredNearest = CurrentMatch.PredNearest;
inline auto& PredSecond = CurrentMatch.PredSecond;
inline auto& ActiveActor = CurrentMatch.ActiveActor;
inline auto& ActiveGap = CurrentMatch.ActiveGap;
inline auto& LooseBallTeam = CurrentMatch.LooseBallTeam;
inline auto& GoalDist = CurrentMatch.GoalDist;
inline auto& RefereeDist = CurrentMatch.RefereeDist;
inline auto& MarkDist = CurrentMatch.MarkDist;
inline auto& GamePhase = CurrentMatch.GamePhase;
inline auto& PhaseStep = CurrentMatch.PhaseStep;
inline auto& PhaseTimer = CurrentMatch.PhaseTimer;
inline auto& Offender = CurrentMatch.Offender;
inline auto& BallTeam = CurrentMatch.BallTeam;
inline auto& BallPlayer = CurrentMatch.BallPlayer;
inline auto& PrevBallPlayer = CurrentMatch.PrevBallPlayer;
inline auto& OwnGoal = CurrentMatch.OwnGoal;
inline auto& RestartX = CurrentMatch.RestartX;
inline auto& RestartY = CurrentMatch.RestartY;
inline auto& RestartParam = CurrentMatch.RestartParam;
inline auto& RestartDir = CurrentMatch.RestartDir;
inline auto& Score = CurrentMatch.Score;
inline auto& MatchStats = CurrentMatch.MatchStats;
inline auto& PossessionTime = CurrentMatch.PossessionTime;
inline auto& Territory = CurrentMatch.Territory;
inline auto& HalfNumber = CurrentMatch.HalfNumber;
inline auto& GoldenGoal = CurrentMatch.GoldenGoal;
inline auto& PitchType = CurrentMatch.PitchType;
inline auto& BounceFactor = CurrentMatch.BounceFactor;
inline auto& RollFactor = CurrentMatch.RollFactor;
inline auto& WindX = CurrentMatch.WindX;
inline auto& WindY = CurrentMatch.WindY;
inline auto& HalfUnits = CurrentMatch.HalfUnits;
inline auto& CardRate = CurrentMatch.CardRate;
inline auto& CardReach = CurrentMatch.CardReach;
inline auto& WallX = CurrentMatch.WallX;
inline auto& WallY = CurrentMatch.WallY;
inline auto& MarkerSpeed = CurrentMatch.MarkerSpeed;
inline auto& OnsideLine = CurrentMatch.OnsideLine;
inline auto& PassSide = CurrentMatch.PassSide;
inline auto& PassReceiver = CurrentMatch.PassReceiver;
inline auto& PassTarget = CurrentMatch.PassTarget;
inline auto& PassDist = CurrentMatch.PassDist;
inline auto& PassTimer = CurrentMatch.PassTimer;
inline auto& FramesSincePass = CurrentMatch.FramesSincePass;
inline auto& FramesSinceShot = CurrentMatch.FramesSinceShot;
inline auto& KeeperClock = CurrentMatch.KeeperClock;
inline auto& KeeperWait = CurrentMatch.KeeperWait;
inline auto& DribbleClock = CurrentMatch.DribbleClock;
inline auto& TackleClock = CurrentMatch.TackleClock;
inline auto& Controls = CurrentMatch.Controls;
inline auto& MatchTeams = CurrentMatch.MatchTeams;
inline auto& TeamTactics = CurrentMatch.TeamTactics;
inline auto& MatchReferee = CurrentMatch.MatchReferee;
inline auto& ComputerSkill = CurrentMatch.ComputerSkill;
inline auto& SubsLeft = CurrentMatch.SubsLeft;
inline auto& MatchKind = CurrentMatch.MatchKind;
inline auto& KitChanged = CurrentMatch.KitChanged;
inline auto& HalfLengthText = CurrentMatch.HalfLengthText;
inline auto& ClockText = CurrentMatch.ClockText;
inline auto& ClockTick = CurrentMatch.ClockTick;
inline auto& HalfFrames = CurrentMatch.HalfFrames;
inline auto& MatchFrames = CurrentMatch.MatchFrames;

// The match's own random draw: uniform over 0 .. n - 1.
inline int32_t Random(int32_t n) { return Random(CurrentMatch.Rng, n); }
// Restarts the match's draws from a seed.
inline void SeedRandom(uint64_t seed) { SeedRandom(CurrentMatch.Rng, seed); }

// ---- Procedures ----
void SetGamePhase(uint8_t phase);  // a phase never restarts itself
void SetPhaseStep(uint8_t step);

struct TScaled {
  int32_t x, y, z;
};
// (length x / |v|, length y / |v|, z) rounded to nearest; (0, length, z) for
// a zero horizontal vector.
TScaled ScaleVector(int32_t x, int32_t y, int32_t z, int32_t length);
// The fine-unit form: x and y are first divided by 1024 (toward zero).
TDirXY ScaleVectorFine(int32_t x, int32_t y, int32_t length);

// Zone 0..11 of the 3 x 4 grid (column 0 at low x, row 0 at goal 0).
int32_t PitchZone(int32_t x, int32_t y);

// Direction helpers: from a start point toward a target point.
uint8_t DirFine(int32_t sx, int32_t sy, int32_t tx, int32_t ty);
uint8_t DirSector(int32_t sx, int32_t sy, int32_t tx, int32_t ty);
uint8_t DirSectorNear(int32_t sx, int32_t sy, int32_t tx, int32_t ty);
uint8_t DirCoarse(int32_t sx, int32_t sy, int32_t tx, int32_t ty);

// Sector tests: does the target lie in direction d from the start?
bool InHalfPlane(int32_t sx, int32_t sy, int32_t tx, int32_t ty, uint8_t d);
bool InSector(int32_t sx, int32_t sy, int32_t tx, int32_t ty, uint8_t d);
bool InSectorRatio(int32_t sx, int32_t sy, int32_t tx, int32_t ty, uint8_t d, int32_t a, int32_t b,
                   int32_t lo, int32_t hi);
bool InSectorWide(int32_t sx, int32_t sy, int32_t tx, int32_t ty, uint8_t d);
bool InSectorNarrow(int32_t sx, int32_t sy, int32_t tx, int32_t ty, uint8_t d);
bool InSectorMid(int32_t sx, int32_t sy, int32_t tx, int32_t ty, uint8_t d);
bool FacesGoal(int32_t sx, int32_t sy, int32_t goal_x, int32_t goal_y, uint8_t d);

// Movement orders: set Dir and Running; StepActors does the moving.
void GoToPoint(int side, int index, int32_t x, int32_t y);
void GoToMate(int side, int index, int mate);
void GoToBall(int side, int index);
void KeeperGoTo(int side, int32_t x, int32_t y);

// Fills the three action-set tables.
void FillActionSets();
// Creates the 27 actors (two teams, officials, ball figure, penalty marker)
// and names them in Players, Keepers and Officials.
void CreateActors();
// Match start: everybody beside the pitch, counts and tables fresh,
// attributes derived.
void PlaceActorsForMatch();
// Each run of the match loop begins here: walk-on, no pass in flight.
void StartMatchPeriod();
// Pass tracking and the open-play counters back to their match-start values.
void ResetPhaseState();
// Attribute bytes of every player from MatchTeams and the sides' skill
// factors, and the officials' fixed values.
void DeriveAttributes();
// A fresh match record (no match: everything at its start value), then the
// tables and actors created. The one reset the game, the headless runner
// and the tests use.
void ResetMatchWorld();
