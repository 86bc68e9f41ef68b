#include "shell/GameBindings.h"

#include "engine3d/Camera.h"
#include "frontend/Options.h"
#include "graphics/FrameClock.h"
#include "graphics/Images.h"
#include "graphics/ShellCalls.h"
#include "input/Controls.h"
#include "match/Match.h"
#include "match/MatchScene.h"
#include "match/MatchView.h"
#include "match/Overlays.h"
#include "match/Presentation.h"

namespace {

// What the frame clock and the message pump draw and restore.
class GameShellCalls : public ShellCalls {
 public:
  void DrawMatchView(OverlayProc overlay) override { DrawScene(overlay); }
  void DrawStatsPanel() override { ::DrawStatsPanel(); }
  void RestoreDisplayState() override {
    SetZoom(ZoomLevel);
    BuildScorePage();
  }
};

// A match of the game: each frame is paced to its 1/60 s slot, drawn when
// there is time, and ends by pumping the messages; the scene follows the
// simulation.
class GamePresentation : public MatchPresentation {
 public:
  void ColourReferee() override { DressReferee(); }
  void ParkMarkers() override { ParkMarks(); }
  void ApplyKeyBindings() override {
    SetKeyBindings(1, Keys1State.Choice);
    SetKeyBindings(2, Keys2State.Choice);
  }
  void SwayFlags(int32_t dx, int32_t dy) override { ::SwayFlags(dx, dy); }
  bool PaintKits() override { return PaintMatchKits(); }
  void ColourFigures() override { DressTeams(); }
  void BuildScorePage() override { ::BuildScorePage(); }
  void DownloadTextures() override { ::DownloadTextures(); }
  uint8_t JoystickRotation(int32_t joystick) override {
    const int16_t rotation = JoystickState.Choice[joystick == 1 ? 1 : 3];
    return rotation >= 1 && rotation <= 4 ? static_cast<uint8_t>(rotation) : 1;
  }
  void SetZoom(int32_t zoom) override { ::SetZoom(zoom); }
  void MarkLaid(int32_t pool, int32_t x, int32_t y, int32_t yaw) override { LayMark(pool, x, y, yaw); }
  void MarkMoved(int32_t pool, int32_t x, int32_t y, int32_t length_change) override {
    MoveMark(pool, x, y, length_change);
  }
  void CameraFollow() override { FollowTheBall(); }
  void FrameEnd() override { RunMatchFrame(); }
};

GameShellCalls GameShell;
GamePresentation Game;

}  // namespace

void BindGameParts() {
  BindShellCalls(&GameShell);
  BindPresentation(&Game);
}

void UnbindGameParts() {
  BindShellCalls(nullptr);
  BindPresentation(nullptr);
}
