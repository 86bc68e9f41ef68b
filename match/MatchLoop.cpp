#include <algorithm>
#include <cstdlib>

#include "base/IntMath.h"
#include "data/Tactics.h"
#include "engine3d/VecMath.h"
#include "graphics/Display.h"
#include "graphics/FrameClock.h"
#include "graphics/Messages.h"
#include "input/Control.h"
#include "input/Keys.h"
#include "match/FigureSync.h"
#include "match/Match.h"
#include "match/MatchInput.h"
#include "match/Replay.h"
#include "match/Presentation.h"
#include "platform/Win.h"
#include "sim/Formation.h"
#include "sim/MatchClock.h"
#include "sim/Phases.h"
#include "sim/SimEvents.h"
#include "sim/World.h"
#include "sim/WorldSteps.h"

bool QuitMatch = false;
bool Paused = false;
bool ReplayRequested = false;
bool PlotBall = false;
bool KeepReplay = false;
uint8_t TacticsRequests = 0;
int32_t ZoomLevel = 148;
int32_t ReplayView = 0;

namespace {

using plat::VK_ESCAPE, plat::VK_F1, plat::VK_F11, plat::VK_F12, plat::VK_F5, plat::VK_F6, plat::VK_F7,
    plat::VK_F8, plat::VK_HOME, plat::VK_NEXT, plat::VK_PRIOR, plat::VK_RETURN;

constexpr int32_t MaxSeenWidth = 30528;

// The match side of the simulation's events: what belongs to the clock,
// the panel and the loop is handled here; the rest goes to the presentation.
class MatchEventsBinding : public SimEvents {
 public:
  // The sound takes volumes 0..31; a hard bounce asks for more.
  void PlayCue(int32_t cue, int32_t volume) override {
    Presentation().PlayCue(cue, std::clamp(volume, 0, MaxCueVolume));
  }
  void CrowdOoh(int32_t level) override { Presentation().CrowdOoh(level); }
  void CrowdJeer(int32_t level) override { Presentation().CrowdJeer(level); }
  void ScoreChanged() override { Presentation().BuildScorePage(); }
  void ShowCard(const char* text, uint8_t colour) override { Presentation().ShowCard(text, colour); }
  void MarkLaid(int32_t pool, int32_t x, int32_t y, int32_t yaw) override {
    Presentation().MarkLaid(pool, x, y, yaw);
  }
  void MarkMoved(int32_t pool, int32_t x, int32_t y, int32_t length_change) override {
    Presentation().MarkMoved(pool, x, y, length_change);
  }
  void CameraFollow() override { Presentation().CameraFollow(); }
  void SetPanelShown(bool shown) override { PanelShown = shown; }
  void EndsChanged() override {
    // Requests follow their sides into the other slot.
    TacticsRequests = static_cast<uint8_t>((TacticsRequests & ~3) | (TacticsRequests & 1) << 1 |
                                           (TacticsRequests & 2) >> 1);
  }
  void QuitMatch() override { ::QuitMatch = true; }
};

MatchEventsBinding MatchEvents;

void ServeTacticsRequests() {
  for (int slot = 0; slot < 2; ++slot) {
    if (!(TacticsRequests & (1 << slot))) continue;
    TTeam sheet = MatchTeams[slot];
    uint8_t subs_left = SubsLeft[slot];
    Presentation().TeamScreen(slot, true, sheet, subs_left);
    // Looking changes nothing; a change is the person's input to the match.
    if (sheet == MatchTeams[slot] && subs_left == SubsLeft[slot]) continue;
    ApplyTeamSheet(slot, sheet, subs_left);
    NoteTeamSheet(slot);
    Presentation().ColourFigures();
  }
  TacticsRequests = 0;
  Presentation().BuildScorePage();
  ClearKeys();
}

void ToggleTacticsRequest(int slot) {
  // A played-back match is the recording's: nobody changes its sheets.
  if (Controls[slot].ControllerType == ctComputer || PlayingBack()) return;
  TacticsRequests ^= static_cast<uint8_t>(1 << slot);
  Presentation().BuildScorePage();
}

void ShowReplay() {
  ClearKeys();
  Presentation().RewindReplay();
  if (DisplayOpen) FadeOut();
  Presentation().RunReplayViewer();
  Shell().DrawMatchView(nullptr);  // once, unpaced
  if (DisplayOpen) FadeIn();
  ReplayRequested = false;
  ResyncFrameClock();
  ClearKeys();
}

void ShowPause() {
  ClearKeys();
  Presentation().QuietSounds();
  Presentation().MenuOpenSound();
  while (Paused) {
    RunOverlayFrame(StatsPanelOverlay);
    if (PanelX > ScreenWidth - StatsPanelWidth) PanelX -= PanelSlideOut;
    HandleMatchKeys();
    PumpMessages();
  }
  Presentation().CloseMenu(StatsPanelOverlay);
  Presentation().RestoreSounds();
  ResyncFrameClock();
}

}  // namespace

int32_t DefaultZoomLevel() { return ScreenWidth * 148 / 640; }

bool RunMatchLoop() {
  BindSimEvents(&MatchEvents);
  StartMatchPeriod();
  ClearKeys();
  PanelShown = false;
  PanelX = ScreenWidth;
  QuitMatch = false;
  ResyncFrameClock();
  // A played-back match's top-down view keeps the match camera's height.
  const auto match_camera_height = static_cast<int32_t>(CamPos.z);

  while (!QuitMatch) {
    Presentation().UpdateSound();
    HandleMatchKeys();
    if (QuitMatch) break;
    if (ReplayRequested) ShowReplay();
    if (Paused) ShowPause();
    TControlInput inputs[2];
    if (!ReadFrameInputs(inputs)) break;  // a played-back recording is over
    StepMatch(inputs);
    NoteFrameInputs(inputs);
    Presentation().RecordReplayFrame();
    PerspectiveMode = false;
    SyncFigures();
    if (PlayingBack() && DisplayOpen) {
      ShowPlaybackFrame(match_camera_height);
      if (SlowMotion) NextFrameTime += FramePeriod;  // each frame shown twice as long
    }
    Presentation().FrameEnd();
  }

  const bool completed = GamePhase == gpFullTime;
  SetGamePhase(gpFullTime);
  Presentation().CloseMenu(StatsPanelOverlay);
  // A match left in the second half gives the home side slot 0 back.
  if (HalfNumber == 1) ChangeEnds();
  PanelShown = false;
  ResyncFrameClock();
  BindSimEvents(nullptr);
  return completed;
}

// A played-back match has the replay viewer's keys: the views, slow motion,
// the ball's trail; Esc ends it. F1 pauses and F5 shows the instant replay.
void HandlePlaybackKeys() {
  const int32_t n = ReplayViewCount;
  if (KeyPressed(VK_NEXT)) ReplayView = (ReplayView + n - 1) % n;
  if (KeyPressed(VK_PRIOR)) ReplayView = (ReplayView + 1) % n;
  if (KeyPressed(VK_HOME)) ReplayView = 0;
  if (KeyPressed(VK_ESCAPE)) {
    if (Paused)
      Paused = false;
    else
      QuitMatch = true;
  }
  if (KeyPressed(VK_F1)) Paused = !Paused;
  if (KeyPressed(VK_F5)) ReplayRequested = true;
  if (KeyPressed(VK_F7)) {
    SlowMotion = !SlowMotion;
    ResyncFrameClock();
  }
  if (KeyPressed(VK_F8)) PlotBall = !PlotBall;
}

void HandleMatchKeys() {
  if (PlayingBack()) {
    HandlePlaybackKeys();
    return;
  }
  if (KeyPressed(VK_ESCAPE)) {
    if (Paused) {
      Paused = false;
      ClearKeys();
    } else if (GamePhase == gpFullTime) {
      QuitMatch = true;
    } else {
      Presentation().QuietSounds();
      Presentation().QuitMenu();
      Presentation().RestoreSounds();
      ResyncFrameClock();
    }
  }
  if (KeyPressed(VK_RETURN) && GamePhase == gpFullTime) QuitMatch = true;
  if (KeyPressed(VK_F1)) Paused = !Paused;
  if (KeyPressed(VK_F5)) ReplayRequested = true;
  // F11 belongs to the side that started in slot 0, F12 to the other; after
  // each change of ends that side sits in slot HalfNumber mod 2.
  const int first_side_slot = HalfNumber % 2;
  if (KeyPressed(VK_F11)) ToggleTacticsRequest(first_side_slot);
  if (KeyPressed(VK_F12)) ToggleTacticsRequest(1 - first_side_slot);
  // Requests wait for a stoppage whose restart is set up.
  if (TacticsRequests != 0 && GamePhase != gpOpenPlay && GamePhase != gpKeeperBall && PhaseStep == 1)
    ServeTacticsRequests();
  if (KeyPressed(VK_HOME)) {
    ZoomLevel = DefaultZoomLevel();
    Presentation().SetZoom(ZoomLevel);
    ResyncFrameClock();
  }
  if (KeyPressed(VK_PRIOR) && ZoomLevel + 1 <= HalfHeight) {
    ZoomLevel += 2;
    Presentation().SetZoom(ZoomLevel);
  }
  if (KeyPressed(VK_NEXT) && ZoomLevel - 2 > 0 && ProjScale != 0) {
    // 32-bit arithmetic as the game has it: the seen width of ground.
    const int32_t seen =
        Wrap32(int64_t{Wrap32(int64_t{ProjScale} * 3072) / (ZoomLevel - 2)} * ScreenWidth) / ProjScale;
    if (seen <= MaxSeenWidth) {
      ZoomLevel -= 2;
      Presentation().SetZoom(ZoomLevel);
      ResyncFrameClock();
    }
  }
}

void HandleReplayKeys() {
  const int32_t n = ReplayViewCount;
  if (KeyPressed(VK_NEXT)) {
    ReplayView = (ReplayView + n - 1) % n;
    if (ReplayView == 0 || ReplayView == n - 1) Presentation().ApplyReplayView();
  }
  if (KeyPressed(VK_HOME)) {
    ReplayView = 0;
    Presentation().ApplyReplayView();
  }
  if (KeyPressed(VK_PRIOR)) {
    ReplayView = (ReplayView + 1) % n;
    if (ReplayView == 0 || ReplayView == 1) Presentation().ApplyReplayView();
  }
  if (KeyPressed(VK_ESCAPE)) ReplayRequested = false;
  if (KeyPressed(VK_F1)) Paused = !Paused;
  if (KeyPressed(VK_F7)) {
    SlowMotion = !SlowMotion;
    ResyncFrameClock();
  }
  if (KeyPressed(VK_F8)) PlotBall = !PlotBall;
  if (KeyPressed(VK_F6)) KeepReplay = true;
}

void ClearMatchFlags() {
  QuitMatch = ReplayRequested = Paused = SlowMotion = PlotBall = KeepReplay = false;
  TacticsRequests = 0;
}

void ResetMatchState() {
  ResetMatchWorld();
  ClearMatchFlags();
  ZoomLevel = 148;
  ReplayView = 0;
  BindSimEvents(nullptr);
}
