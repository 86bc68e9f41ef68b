// Kept replays shown from their files, in the front end: the file's match
// (its teams, referee, score and half, as its header has them) is what the
// scene names and dresses (kits painted, figures dressed, score page), and
// its frames are watched in the instant-replay viewer with its views, slow
// motion, ball trail and sounds. The match record is never written;
// afterwards the scene behind the menus is put back exactly as it was.
#pragma once
#include <cstdint>
#include <vector>

#include "data/TeamSet.h"
#include "engine3d/Model.h"
#include "engine3d/VecMath.h"
#include "graphics/ShellCalls.h"
#include "match/Overlays.h"
#include "match/ReplayFile.h"

// Everything showing replays changes, as it was before.
struct TReplayShowKeep {
  uint8_t TacticsRequests;
  bool Paused, ReplayRequested, KeepReplay, SlowMotion, PlotBall;
  int32_t ReplayView;
  int32_t MurmurLevel, CheerLevel;
  Vec3 CamPivot, CamPos;
  ViewRotation CamRot;
  int32_t CamPitch, CamRoll, CamYaw, CamDistance;
  bool PerspectiveMode;
  Model Markers[2];  // under the players in control, where the viewer leaves them
  TScreenText Texts[MaxScreenTexts];
  int32_t TextCount, ScoreWidth;
  uint32_t TeamColour[2], RadarColour[2];
  std::vector<Face> Faces;  // the people's figures' faces, one figure after another
  std::vector<uint8_t> KitPage, ScorePage;
  TRingCopy Ring;
};

// Before the first replay: everything kept aside, the crowd started, the
// screen faded out.
void BeginReplayShow(TReplayShowKeep& keep);
// A loaded file's match named and dressed by the scene, its minute under
// the score panel ("23 min"); any note from the replay before cleared.
void ShowReplayMatch(const TReplayHeader& header);
// The ring (loaded from a file) in the viewer from its first frame; keep
// serves F6 (nullptr: nothing). True when it played to its end, false when
// Esc ended it.
bool WatchLoadedReplay(void (*keep)());
// A short line under the minute (what F6 did), until the next replay.
void ShowReplayNote(const char* text);
// After the last: the crowd stopped, everything put back, and the scene
// behind the menus drawn once with overlay as the screen fades in.
void EndReplayShow(const TReplayShowKeep& keep, OverlayProc overlay);

// The texts under the score panel (tests).
const char* ReplayMinuteText();
const char* ReplayNoteText();
