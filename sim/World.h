// The match world: every record the simulation advances once per frame.
// Positions are fine units (1024 to one pitch unit); squared distances are
// taken on positions shifted right by 10 and always carry +1 so they are
// never 0. x runs across the pitch, y along it from goal 0 to goal 1.
// Team slot 0 defends goal 0; slot 1 defends goal 1.
#pragma once
#include <cstdint>

#include "data/TeamSet.h"
#include "input/Control.h"

struct Model;  // a figure instance of the scene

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
  Model* Figure;       // the figure drawn for this actor; the simulation never touches it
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

extern TActor Actors[MaxActors];
extern int32_t ActorCount;
extern TActionEntry ActionSets[3][10];  // by kind, then action
extern TActor* Players[2][11];          // index 0 the goalkeeper
extern TActor* Keepers[2];
extern TActor* Officials[3];  // referee, linesman 1, linesman 2

// ---- Ball ----
struct TBall {
  int32_t X, Y, Z;
  int32_t VX, VY, VZ;
  int32_t SpeedSq;       // (VX div 1024)^2 + (VY div 1024)^2
  int32_t PredX, PredY;  // 15 frames ahead
  int32_t HistX[16], HistY[16];
  int32_t HistVX[16], HistVY[16], HistVZ[16];
  uint8_t HistIndex;  // 4-bit ring index
};
extern TBall Ball;

// ---- Per-frame distances (squared pitch units, +1) ----
extern int32_t BallDist[2][11];
extern int32_t PredDist[2][11];
extern int32_t NearestDist[2];
extern int32_t ActivePlayer[2];
extern int32_t NextPlayer[2];
extern int32_t PredNearest[2];
extern int32_t PredSecond[2];
extern TActor* ActiveActor[2];
extern int32_t ActiveGap;
extern uint8_t LooseBallTeam;
extern int32_t GoalDist[2];
extern int32_t RefereeDist;
extern int32_t MarkDist[2][11][11];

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

extern uint8_t GamePhase;
extern uint8_t PhaseStep;
extern int32_t PhaseTimer;
extern uint8_t Offender;
extern uint8_t BallTeam;
extern uint8_t BallPlayer;
extern uint8_t PrevBallPlayer;
extern bool OwnGoal;
extern int32_t RestartX, RestartY;
extern int32_t RestartParam;
extern uint8_t RestartDir;
extern uint8_t Score[2];
extern int32_t MatchStats[4][2];
extern int32_t PossessionTime[2];
extern int32_t Territory[3];
extern uint8_t HalfNumber;
extern bool GoldenGoal;
extern uint8_t PitchType;
extern int32_t BounceFactor, RollFactor;
extern int32_t WindX, WindY;
// Half length in units of 1800 frames; set with the half length at match
// set-up and read by the goalkeepers' attributes.
extern int32_t HalfUnits;

// ---- What the rules keep from frame to frame ----
// The match referee's two card ratings: the chance in percent that a card
// offence is punished, and how far from the ball a tackle counts as reckless.
extern uint8_t CardRate;
extern uint8_t CardReach;
// The free kick's wall line: from the ball toward the near post, 24 units
// long, fine units.
extern int32_t WallX, WallY;
// The penalty aiming marker's swing speed.
extern int32_t MarkerSpeed;
// The line each team slot's outfield players stay short of, rebuilt at
// every formation call: [0] limits slot 0 (attacking +y), [1] limits slot 1.
extern int32_t OnsideLine[2];

// ---- The phase machine's pass tracking and open-play counters ----
extern int32_t PassSide;       // team slot of the pass in flight, -1 for none
extern int32_t PassReceiver;   // index of the player it is aimed at
extern int32_t PassTarget[2];  // x, y the receiver runs to
extern int32_t PassDist;       // smoothed squared distance receiver-ball
extern int32_t PassTimer;      // frames the pass stays tracked
extern int32_t FramesSincePass;
extern int32_t FramesSinceShot;
extern int32_t KeeperClock;
extern int32_t KeeperWait;
extern int32_t DribbleClock;
extern int32_t TackleClock;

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
// and points Players, Keepers and Officials at them. Figures stay as they were.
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
// The whole simulation's state back to zero (the match world and what the
// rules keep), then the tables and actors created. The one reset the game,
// the headless runner and the tests use.
void ResetMatchWorld();
