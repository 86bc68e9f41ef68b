// The instant replay: a ring of the last 500 match frames, rewound and
// played back through the scene from the top-down view or one of nine
// views around the stadium, with slow motion and a trail of the ball.
//
// Every person's position is kept whole, frame by frame, so a replayed
// frame shows everyone where they really were, even across a restart that
// places the players; the ball, too, is kept to the fine unit. The sound
// tracks of the ring (cues and crowd levels, and ReplayPos) belong to the
// sound cues, which write them as the effects play.
#pragma once
#include <cstdint>

#include "audio/Cues.h"
#include "match/Match.h"
#include "match/SceneView.h"

constexpr int32_t ReplayFrames = SoundTrackFrames;  // 500, about 8.3 s
// The people by actor, as the scene shows them.
constexpr int32_t ReplayPersons = ScenePersons;

// ---- The ring, indexed by slot 0..499 ----
extern uint8_t DirTrack[ReplayPersons][ReplayFrames];    // direction code
extern int16_t FrameTrack[ReplayPersons][ReplayFrames];  // the figure frame shown
extern int16_t YawTrack[ReplayPersons][ReplayFrames];    // the facing shown, 0..2047
extern int32_t XTrack[ReplayPersons][ReplayFrames];      // fine units
extern int32_t YTrack[ReplayPersons][ReplayFrames];
extern int32_t ZTrack[ReplayPersons][ReplayFrames];
extern int32_t BallTrackX[ReplayFrames], BallTrackY[ReplayFrames], BallTrackZ[ReplayFrames];  // fine units
extern int16_t BallFrameTrack[ReplayFrames];  // the ball figure's frame
extern int32_t ReplayCount;                   // frames recorded, at most 500
extern int32_t ReplayOldest;  // frames recorded after the ring filled; mod 500 the oldest slot

// ---- The views ----
struct TReplayView {
  int32_t X, Y, Z;  // the view point, scene units
  int32_t Unused[3];
  int32_t Distance;  // from the aim point back toward the view point; 0 at the view point
  uint8_t TopDown, AimAtBall, Spare[2];
};
static_assert(sizeof(TReplayView) == 32);
extern TReplayView ReplayViews[ReplayViewCount];
struct TLook {
  int32_t x, y, z;
};
extern TLook ReplayLook;  // where the perspective views aim, eased each frame

// The view table as the match resources fill it.
void FillReplayViews();

// Match set-up: the ring emptied (its sound tracks too).
void ResetReplay();
// Once per simulated match frame, after the ball step.
void RecordReplayFrame();
// Before the viewer: ReplayPos back to the oldest recorded slot.
void RewindReplay();
// The recorded frame at ReplayPos put into SceneView (people and ball),
// and its crowd levels played.
void ReplayStep();

// One frame of the viewer before it is drawn: the trail shown or not, the
// frame at ReplayPos in SceneView with the players marked and its cue, the
// camera of the current view (the top-down view at the match camera's
// height) and the figures put as the view shows them.
void ShowReplayFrame(int32_t match_height);
// A played-back match seen as a replay is: the live frame from the replay
// view chosen (the top-down view follows the ball as the match camera does).
void ShowPlaybackFrame(int32_t match_height);
// The whole replay, from the rewound ring back to the live frame, shown
// over `match` (its teams, kits, score and who plays in each slot): the
// live one, or a kept file's. Without a display nothing is drawn or paced,
// the rest runs the same. The viewer reads the match and never writes it,
// so a replay never changes how a match goes; afterwards the scene shows
// the live match again. `keep`: F6 asks to keep what is being watched
// (nullptr: F6 does nothing).
void RunReplayViewer(void (*keep)() = nullptr, const TMatchState& match = CurrentMatch);
// The camera for ReplayView: aimed at the ball as the scene shows it; the
// top-down view snaps over it at the match zoom.
void ApplyReplayView();
// The dashed line of the ball's path over the recorded frames.
void BuildBallTrail();
void HideBallTrail();
// Every "replays\highlight*.gvr" deleted, one by one, stopping at the first
// that cannot be.
void DeleteHighlightFiles();

// Angles in 2048ths of a turn.
int32_t AngleOf(int32_t a, int32_t b);
int32_t BlendAngle(int32_t a, int32_t b);

// The ring and the views back to their state before any match (tests).
void ResetReplayState();
