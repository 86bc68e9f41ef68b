/*
 * Records match frames into ring buffers and plays them back by filling SceneView, so the live
 * Actors and Ball stay untouched. RecordReplayFrame writes the slot at ReplayPos, RewindReplay
 * turns ReplayPos back to the oldest frame, and RunReplayViewer then walks ReplayCount slots,
 * which brings it round to where recording left off. RewindReplay must therefore come before
 * RunReplayViewer and BuildBallTrail, which both take ReplayPos as the oldest frame. Each shown
 * frame aims the camera through the chosen ReplayViews entry, easing ReplayLook and the camera
 * angles from one frame to the next.
 */
#include "match/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Counter.h"
#include "base/IntMath.h"
#include "engine3d/Camera.h"
#include "engine3d/Model.h"
#include "engine3d/VecMath.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "graphics/FrameClock.h"
#include "graphics/Messages.h"
#include "input/Keys.h"
#include "match/FigureSync.h"
#include "match/Match.h"
#include "match/Overlays.h"
#include "platform/Files.h"
#include "sim/World.h"

// One slot index across all these tracks, the ball's included, is one moment of the match.
uint8_t DirTrack[ReplayPersons][ReplayFrames];
int16_t FrameTrack[ReplayPersons][ReplayFrames];
int16_t YawTrack[ReplayPersons][ReplayFrames];
int32_t XTrack[ReplayPersons][ReplayFrames];
int32_t YTrack[ReplayPersons][ReplayFrames];
int32_t ZTrack[ReplayPersons][ReplayFrames];
int32_t BallTrackX[ReplayFrames], BallTrackY[ReplayFrames], BallTrackZ[ReplayFrames];
int16_t BallFrameTrack[ReplayFrames];
int32_t ReplayCount = 0;
int32_t ReplayOldest = 0;
TReplayView ReplayViews[ReplayViewCount];
TLook ReplayLook{};

namespace {

// The text shown in place of the clock: "view" and the view's digit.
char ViewText[6] = "view0";

// A trail segment longer than this (squared scene units) is a jump, not a flight.
constexpr int64_t TrailJumpSq = 500000;
constexpr uint8_t TrailColour = 239;
// Each trail face joins its own pair of vertices, so 255 vertices give at most 127 faces.
constexpr int32_t MaxTrailVerts = 255, MaxTrailFaces = 127;

// The trail's instance is the one after the last the scene always draws.
bool TrailMade() { return TrailIndex > 0 && TrailIndex < MaxInstances; }

int32_t NextSlot(int32_t slot) { return (slot + 1) % ReplayFrames; }

// The control markers and the names under the pitch go to each side's
// outfield player nearest the ball, as the view shows them.
void MarkNearestPlayers(TSceneView& v) {
  const int64_t bx = v.Ball.X >> 10, by = v.Ball.Y >> 10;
  for (int t = 0; t < 2; ++t) {
    int64_t best = INT64_MAX;
    // Entry 0 is passed over. On equal distances the lower entry wins, and a side with no usable
    // entry keeps its earlier marks.
    for (int i = 1; i <= 10; ++i) {
      const uint8_t n = v.Match->Players[t][i].Index;
      if (n >= ScenePersons) continue;
      const TPersonShown& p = v.People[n];
      const int64_t dx = (p.X >> 10) - bx, dy = (p.Y >> 10) - by;
      const int64_t d = dx * dx + dy * dy + 1;
      if (d < best) {
        best = d;
        // Marked holds the index into People, MarkedEntry the row in the team's sheet; the two can
        // differ.
        v.Marked[t] = n;
        v.MarkedEntry[t] = i;
      }
    }
  }
}

const TReplayView& CurrentView() { return ReplayViews[std::clamp(ReplayView, 0, ReplayViewCount - 1)]; }

// Horizontal reach from the view point to the aim point, as the pitch angle wants it.
int32_t ReachToLook(const TReplayView& v) {
  // The 1 under the root keeps the reach at 16 or more, so PitchToLook never hands AngleOf a zero
  // divisor.
  const double dy = v.Y / 16 - ReplayLook.y / 16, dx = v.X / 16 - ReplayLook.x / 16;
  return RoundToInt(std::sqrt(dy * dy + dx * dx + 1) * 16);
}

int32_t YawToLook(const TReplayView& v) {
  // AngleOf gives -512..1536, so the sum is positive and the remainder needs no correction. A look
  // point straight along +y gives angle 0 and yaw 3072 % 2048 = 1024.
  return (AngleOf(ReplayLook.x - v.X, ReplayLook.y - v.Y) + 3072) % 2048;
}

int32_t PitchToLook(const TReplayView& v) {
  // A view level with its look point gives 3072 & 2047 = 1024; one straight above it would near
  // 512, the pitch the top-down view uses.
  return (3072 - AngleOf(v.Z - ReplayLook.z, ReachToLook(v))) & 2047;
}

// One replay frame's camera.
void AimCamera(int32_t match_height) {
  const TReplayView& v = CurrentView();
  const TPersonShown& ball = SceneView.Ball;
  if (v.TopDown) {
    CamDistance = 0;
    CamPitch = 512;
    CamRoll = 0;
    CamYaw = 0;
    // The match camera's height is passed in because a perspective view chosen earlier in the
    // replay may have moved the camera.
    CamPos.z = match_height;
    FollowBall(ball.X, ball.Y);
    SyncFigures(SceneView);
    PerspectiveMode = false;
    return;
  }
  // The target is two thirds ball and one third centre spot, brought from fine to scene units (192
  // = 3 x 64). The look point moves a tenth of the way there each frame, which smooths the ball's
  // sudden turns.
  ReplayLook.x = ((2 * ball.X + CentreSpotFineX) / 192 + 9 * ReplayLook.x) / 10;
  // Lengthways the target is five sixths ball and one sixth the view's own y. That y is already in
  // scene units, hence the factor 64 before dividing by 384 = 6 x 64.
  ReplayLook.y = static_cast<int32_t>(
      ((5 * int64_t{ball.Y} + 64 * int64_t{v.Y}) / 384 + 9 * int64_t{ReplayLook.y}) / 10);
  ReplayLook.z = 266;
  CamYaw = BlendAngle(CamYaw, YawToLook(v));
  CamPitch = BlendAngle(CamPitch, PitchToLook(v));
  // With a distance the camera turns about the look point, and the distance closes a ninth of the
  // gap each frame; without one it pivots on the view point itself.
  if (v.Distance != 0) {
    CamPivot = {ReplayLook.x, ReplayLook.y, ReplayLook.z};
    CamDistance = (8 * CamDistance + v.Distance) / 9;
  } else {
    CamPivot = {v.X, v.Y, v.Z};
  }
  UpdateCamera();
  PerspectiveMode = true;
  SyncFigures(SceneView);
}

}  // namespace

void FillReplayViews() {
  struct Row {
    int32_t x, y;
  };
  // View i takes row i - 1, so nine rows serve ten views at most. The first row is the middle
  // point and the other eight ring it.
  static constexpr Row Points[9] = {{16896, 25088}, {3072, 5376},   {3072, 25088},
                                    {3072, 44800},  {16896, 47104}, {30720, 44800},
                                    {30720, 25088}, {30720, 5376},  {16896, 3072}};
  ReplayViews[0] = TReplayView{};
  ReplayViews[0].TopDown = 1;
  ReplayViews[0].AimAtBall = 1;
  for (int i = 1; i < ReplayViewCount; ++i) {
    TReplayView& v = ReplayViews[i];
    v = TReplayView{};
    v.X = Points[i - 1].x;
    v.Y = Points[i - 1].y;
    v.Z = 15000;
    v.Distance = -22000;
    v.AimAtBall = 1;
  }
}

// Only the counters empty the ring: the position tracks keep their old contents, which the viewer
// does not read while ReplayCount is 0.
void ResetReplay() {
  ResetSoundTracks();
  ReplayCount = ReplayOldest = 0;
}

void RecordReplayFrame() {
  // The slot is taken first because RecordSoundFrame moves ReplayPos on; every track must be
  // written before that call.
  const int32_t slot = ReplayPos;
  for (int32_t n = 0; n < ReplayPersons; ++n) {
    const TActor* a = &Actors[n];
    DirTrack[n][slot] = a->Dir;
    FrameTrack[n][slot] = static_cast<int16_t>(a->ShownFrame);
    // Wrapping to 0..2047 makes the yaw fit the 16-bit track.
    YawTrack[n][slot] = static_cast<int16_t>(a->Yaw & 2047);
    XTrack[n][slot] = a->X;
    YTrack[n][slot] = a->Y;
    ZTrack[n][slot] = a->Z;
  }
  BallTrackX[slot] = Ball.X;
  BallTrackY[slot] = Ball.Y;
  BallTrackZ[slot] = Ball.Z;
  BallFrameTrack[slot] = static_cast<int16_t>(Actors[BallFigureSlot].ShownFrame);
  // The crowd levels, then on to the next slot with no cue in it yet.
  RecordSoundFrame();
  // Once the ring is full each new frame overwrites the oldest. ReplayOldest then counts on
  // without wrapping until RewindReplay reduces it.
  if (ReplayCount < ReplayFrames)
    ReplayCount += 1;
  else
    ReplayOldest += 1;
}

void RewindReplay() {
  ReplayOldest %= ReplayFrames;
  // The inner remainder can be negative, so a whole ring is added before the second: position 5
  // with 8 frames held gives -3, then ReplayFrames - 3. With a full ring the position stays put,
  // since the next slot to overwrite is the oldest.
  ReplayPos = ((ReplayPos - ReplayCount) % ReplayFrames + ReplayFrames) % ReplayFrames;
}

// Loads the slot at ReplayPos but does not advance; the caller moves on, so a cue or a keep
// request still sees the frame on show.
void ReplayStep() {
  const int32_t slot = ReplayPos;
  for (int32_t n = 0; n < ReplayPersons; ++n)
    SceneView.People[n] = {XTrack[n][slot], YTrack[n][slot], ZTrack[n][slot],
                           YawTrack[n][slot], FrameTrack[n][slot], DirTrack[n][slot]};
  TPersonShown& ball = SceneView.Ball;
  ball.X = BallTrackX[slot];
  ball.Y = BallTrackY[slot];
  ball.Z = BallTrackZ[slot];
  ball.Frame = BallFrameTrack[slot];
  ReplayCrowd();
}

void ShowReplayFrame(int32_t match_height) {
  // The trail is the last instance, so counting one more or one fewer shows or hides it as
  // PlotBall changes.
  if (TrailMade()) InstanceCount = PlotBall ? TrailIndex + 1 : TrailIndex;
  ReplayStep();
  // Needs the positions ReplayStep has just loaded; AimCamera comes last because it passes the
  // finished SceneView to the figures.
  MarkNearestPlayers(SceneView);
  if (CueTrack[ReplayPos] != NoCue) PlayRecordedCue(CueTrack[ReplayPos], SceneView.Ball.X);
  AimCamera(match_height);
}

void ShowPlaybackFrame(int32_t match_height) {
  SceneView = ViewOf(CurrentMatch);
  AimCamera(match_height);
}

void RunReplayViewer(void (*keep)(), const TMatchState& match) {
  // The screen's own frame count goes on through the replay and is put
  // back afterwards, so the blinking overlays pick up where they were.
  const int32_t frames = FrameCount;
  const bool panel_shown = PanelShown;
  const int32_t panel_x = PanelX;
  PanelShown = false;
  PanelX = ScreenWidth;
  // Serves twice: its height for the top-down view, and the whole position to put the camera back
  // at the end.
  const Vec3 match_camera = CamPos;
  // The replay starts from the scene of the match it was kept in, the
  // ball where the ring's oldest frame has it.
  SceneView = ViewOf(match);
  if (ReplayCount > 0) {
    SceneView.Ball.X = BallTrackX[ReplayPos];
    SceneView.Ball.Y = BallTrackY[ReplayPos];
  }
  const bool shows_text = ScreenTextCount > 0;
  const int32_t clock_x = shows_text ? ScreenTexts[0].X : 0;
  if (shows_text) {
    // "view" is wider than the clock's digits: kept inside the screen's edge.
    ScreenTexts[0].Text = ViewText;
    ScreenTexts[0].X = std::min(clock_x, ScreenWidth - 2 - TextWidth(ViewText));
  }
  // Reads SceneView.Ball, so it must follow the loading of the oldest ball position above.
  ApplyReplayView();
  BuildBallTrail();

  int32_t i = 0;
  for (; i < ReplayCount && ReplayRequested; ++i) {
    // The view can change during the replay. The screen text refers to this buffer, so changing
    // the digit is enough; the clamp keeps it to one character.
    ViewText[4] = static_cast<char>('0' + std::clamp(ReplayView, 0, 9));
    if (SlowMotion) NextFrameTime += FramePeriod;  // each replay frame takes two
    ShowReplayFrame(match_camera.z);
    // The first frame is drawn directly and faded in; later ones go through RunMatchFrame.
    if (i == 0) {
      if (DisplayOpen) {
        Shell().DrawMatchView(nullptr);
        FadeIn();
      }
    } else {
      RunMatchFrame();
    }
    HandleReplayKeys();
    if (KeepReplay) {
      // Cleared before the call so that one request keeps the replay once. ReplayPos still points
      // at the frame shown.
      KeepReplay = false;
      if (keep) keep();
    }
    ReplayPos = NextSlot(ReplayPos);
  }
  if (DisplayOpen) FadeOut();
  HideBallTrail();

  // The rest of the ring without drawing, back to the live frame.
  for (; i < ReplayCount; ++i) {
    HandleReplayKeys();
    ReplayStep();
    ReplayPos = NextSlot(ReplayPos);
  }
  // Drops a request made while the remaining frames were skipped.
  KeepReplay = false;
  FrameCount = frames;

  if (shows_text) {
    ScreenTexts[0].Text = ClockText;
    ScreenTexts[0].X = clock_x;
  }
  ClearKeys();
  // The same overhead angles as the top-down view, with the pivot at the saved camera position.
  CamDistance = 0;
  CamPitch = 512;
  CamRoll = 0;
  CamYaw = 0;
  CamPivot = match_camera;
  UpdateCamera();
  FollowBall(Ball.X, Ball.Y);
  SyncFigures();  // the live match again
  SetZoom(ZoomLevel);
  PerspectiveMode = false;
  PanelShown = panel_shown;
  PanelX = panel_x;
  SlowMotion = false;
}

void ApplyReplayView() {
  const TReplayView& v = CurrentView();
  const TPersonShown& ball = SceneView.Ball;
  // Set before the angles, which are measured towards it. The view is taken at once here, without
  // easing, so a replay does not open with the camera swinging round.
  ReplayLook = {ball.X / 64, ball.Y / 64, ball.Z / 128};
  CamYaw = YawToLook(v);
  CamPitch = PitchToLook(v);
  CamPivot = {v.X, v.Y, v.Z};
  CamDistance = v.Distance;
  if (v.TopDown) {
    SetZoom(ZoomLevel);
    SnapToBall(ball.X, ball.Y);
  }
}

void BuildBallTrail() {
  if (!TrailMade()) return;
  Model& trail = Instances[TrailIndex];
  if (!trail.Verts || !trail.Faces) return;
  trail.FaceCount = 0;
  trail.VertCount = 0;
  // Every second recorded frame gives a vertex, and each odd vertex a segment back to the one
  // before, so the trail is dashed. 100 frames make 50 vertices and up to 25 segments, of which
  // the last is dropped.
  const int32_t points = std::min(ReplayCount / 2, MaxTrailVerts);
  for (int32_t i = 0; i < points; ++i) {
    const int32_t slot = (ReplayPos + 2 * i) % ReplayFrames;
    Vec3& p = trail.Verts[i];
    p = {BallTrackX[slot] >> 6, BallTrackY[slot] >> 6, BallTrackZ[slot] >> 6};
    trail.VertCount += 1;
    if (i % 2 == 0 || trail.FaceCount >= MaxTrailFaces) continue;
    const Vec3& q = trail.Verts[i - 1];
    Face& f = trail.Faces[trail.FaceCount];
    f = Face{};
    f.FaceType = 2;
    f.VertIndex[0] = static_cast<uint16_t>(i - 1);
    f.VertIndex[1] = static_cast<uint16_t>(i);
    f.Colour = TrailColour;
    f.ShadowCaster = 1;
    const int64_t dx = p.x - q.x, dy = p.y - q.y;
    // A jump leaves the count alone, so the next segment overwrites this face. Only x and y are
    // compared; the limit is about 707 units.
    if (dx * dx + dy * dy < TrailJumpSq) trail.FaceCount += 1;
  }
  if (trail.FaceCount > 0) trail.FaceCount -= 1;  // the last segment is left off
  PrepareModel(trail);
}

void HideBallTrail() {
  if (TrailMade()) InstanceCount = TrailIndex;
}

void DeleteHighlightFiles() {
  // The names found lack the folder, so it is added back. The first failed deletion ends the loop
  // and leaves the remaining files.
  for (const std::string& name : plat::FindFiles("replays\\highlight*.gvr"))
    if (!plat::DeleteGameFile("replays\\" + name)) break;
}

int32_t AngleOf(int32_t a, int32_t b) {
  // A full circle is 2048 units, so 512 is a right angle. With both arguments 0 the result is
  // -512.
  if (b == 0) return a > 0 ? 512 : -512;
  constexpr double Pi = 3.14159265358979323846;
  const int32_t angle = RoundToInt(std::atan(static_cast<double>(a) / b) * 180.0 / Pi * 2048.0 / 360.0);
  // The arctangent covers only half the circle; a negative b adds the other half. For (100, -100)
  // it gives -256, and adding 1024 makes 768, or 135 degrees.
  return b < 0 ? angle + 1024 : angle;
}

int32_t BlendAngle(int32_t a, int32_t b) {
  // Takes the shorter way round for angles in 0..2047: from 2000 towards 100, b becomes 2148 and
  // the result is 2008.
  if (std::abs(a - b) > 1024) {
    if (a < 1024)
      a += 2048;
    else
      b += 2048;
  }
  // One eighteenth of the way per call, rounded down, so a rising angle comes to rest up to 17
  // units short. From 10 towards 2000 this gives 2054, wrapped below to 6.
  const int32_t m = (17 * a + b) / 18;
  if (m < 0) return m + 2048;
  if (m >= 2048) return m - 2048;
  return m;
}

void ResetReplayState() {
  ResetReplay();
  std::memset(DirTrack, 0, sizeof DirTrack);
  std::memset(FrameTrack, 0, sizeof FrameTrack);
  std::memset(YawTrack, 0, sizeof YawTrack);
  std::memset(XTrack, 0, sizeof XTrack);
  std::memset(YTrack, 0, sizeof YTrack);
  std::memset(ZTrack, 0, sizeof ZTrack);
  std::memset(BallTrackX, 0, sizeof BallTrackX);
  std::memset(BallTrackY, 0, sizeof BallTrackY);
  std::memset(BallTrackZ, 0, sizeof BallTrackZ);
  std::memset(BallFrameTrack, 0, sizeof BallFrameTrack);
  ReplayLook = {};
  std::copy(std::begin("view0"), std::end("view0"), ViewText);
  FillReplayViews();
}
