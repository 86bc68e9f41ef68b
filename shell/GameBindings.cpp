/*
 * Connects two interfaces that lower parts call through to the procedures that do the work.
 * BindGameParts registers one object for the frame clock and message pump and another for the
 * match; from then on a virtual call on either arrives here and is forwarded, mostly unchanged, to
 * a free function. A few methods do more, such as looking up a choice in the control settings or
 * keeping the highlight watch in step with the replay.
 */
#include "shell/GameBindings.h"

#include "audio/Cues.h"
#include "engine3d/Camera.h"
#include "frontend/ControlSetup.h"
#include "frontend/Menu.h"
#include "frontend/Options.h"
#include "frontend/TacticsScreen.h"
#include "graphics/FrameClock.h"
#include "graphics/Images.h"
#include "graphics/ShellCalls.h"
#include "input/Controls.h"
#include "match/Highlights.h"
#include "match/Match.h"
#include "match/MatchScene.h"
#include "match/MatchView.h"
#include "match/Overlays.h"
#include "match/Presentation.h"
#include "match/Replay.h"

namespace {

// What the frame clock and the message pump draw and restore.
class GameShellCalls : public ShellCalls {
 public:
  void DrawMatchView(OverlayProc overlay) override { DrawScene(overlay); }
  // The leading :: selects the free function; without it the method would call itself without end.
  void DrawStatsPanel() override { ::DrawStatsPanel(); }
  void StopMusic() override { ::StopMusic(); }
  void RestoreDisplayState() override {
    // Passes the current level back in, so the view returns with the zoom it had.
    SetZoom(ZoomLevel);
    BuildScorePage();
  }
};

// Both objects have static storage, so the pointers handed out by BindGameParts stay valid for the
// whole run.
GameShellCalls GameShell;
GamePresentation Game;

}  // namespace

void GamePresentation::ColourReferee() { DressReferee(); }
void GamePresentation::ParkMarkers() { ParkMarks(); }
void GamePresentation::ApplyKeyBindings() {
  SetKeyBindings(1, Keys1State.Choice);
  SetKeyBindings(2, Keys2State.Choice);
}
void GamePresentation::TeamScreen(int32_t slot, bool in_match, TTeam& team, uint8_t& subs_left) {
  (void)in_match;  // the screen itself tells the two apart by the substitutions left
  TacticsScreen(slot, team, subs_left);
}
void GamePresentation::SwayFlags(int32_t dx, int32_t dy) { ::SwayFlags(dx, dy); }
bool GamePresentation::PaintKits() { return PaintMatchKits(); }
void GamePresentation::ColourFigures() { DressTeams(); }
void GamePresentation::BuildScorePage() { ::BuildScorePage(); }
void GamePresentation::DownloadTextures() { ::DownloadTextures(); }
uint8_t GamePresentation::JoystickRotation(int32_t joystick) {
  // Joystick 1 reads entry 1; any other number reads entry 3.
  const int16_t rotation = JoystickState.Choice[joystick == 1 ? 1 : 3];
  // Anything outside 1..4 becomes 1: 0 and 5 both give 1, while 3 stays 3. The range is tested
  // before the narrowing, as 258 would otherwise turn into 2.
  return rotation >= 1 && rotation <= 4 ? static_cast<uint8_t>(rotation) : 1;
}
void GamePresentation::SetZoom(int32_t zoom) { ::SetZoom(zoom); }
void GamePresentation::MarkLaid(int32_t pool, int32_t x, int32_t y, int32_t yaw) { LayMark(pool, x, y, yaw); }
void GamePresentation::MarkMoved(int32_t pool, int32_t x, int32_t y, int32_t length_change) {
  MoveMark(pool, x, y, length_change);
}
void GamePresentation::CameraFollow() { FollowTheBall(); }
void GamePresentation::ShowCard(const char* text, uint8_t colour) { ::ShowCard(text, colour); }
void GamePresentation::MenuOpenSound() { ::MenuOpenSound(); }
void GamePresentation::PlayCue(int32_t cue, int32_t volume) { ::PlayCue(cue, volume); }
void GamePresentation::CrowdOoh(int32_t level) { ::CrowdOoh(level); }
void GamePresentation::CrowdJeer(int32_t level) { ::CrowdJeer(level); }
void GamePresentation::StartCrowd() { ::StartCrowd(); }
void GamePresentation::StopCrowd() { ::StopCrowd(); }
void GamePresentation::UpdateSound() { UpdateCrowd(); }
void GamePresentation::QuietSounds() { PauseSounds(); }
void GamePresentation::RestoreSounds() { ResumeSounds(); }
void GamePresentation::ResetReplay() {
  ::ResetReplay();
  StartHighlightWatch();
}
void GamePresentation::RecordReplayFrame() {
  ::RecordReplayFrame();
  // Comes after the recording, so the newest frame is already in the replay when goals are looked
  // for.
  WatchForGoals();
}
void GamePresentation::RewindReplay() { ::RewindReplay(); }
void GamePresentation::RunReplayViewer() { ::RunReplayViewer(KeepWatchedHighlight); }
void GamePresentation::ApplyReplayView() { ::ApplyReplayView(); }
void GamePresentation::DeleteHighlightFiles() { ::DeleteHighlightFiles(); }
void GamePresentation::KeepWaitingHighlight() { ::KeepWaitingHighlight(); }
void GamePresentation::QuitMenu() { ::QuitMenu(); }
void GamePresentation::ShowBanner(const char* text) { ::ShowBanner(text); }
void GamePresentation::CloseMenu(OverlayProc draw) { ::CloseMenu(draw); }
void GamePresentation::FrameEnd() { RunMatchFrame(); }

// RunMainProgram calls this before the front end starts, so its screens and matches find the real
// procedures in place.
void BindGameParts() {
  BindShellCalls(&GameShell);
  BindPresentation(&Game);
}

// Called after CloseDisplay at the end of a run, so the real bindings last until the display is
// closed.
void UnbindGameParts() {
  BindShellCalls(nullptr);
  BindPresentation(nullptr);
}
