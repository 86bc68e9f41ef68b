// The game's own side of the seams that lower parts declare: what a match
// of the game does at the end of each frame, and (as the scene, sound and
// menus arrive) what they draw and play. Bound for the whole run.
#pragma once
#include <cstdint>

#include "match/Presentation.h"

// A match of the game: the scene follows the simulation, and each frame is
// paced to its 1/60 s slot, drawn when there is time, and ends by pumping
// the messages. (Public so that a benchmark can drive a real match frame by
// frame.)
class GamePresentation : public MatchPresentation {
 public:
  void ColourReferee() override;
  void ParkMarkers() override;
  void ApplyKeyBindings() override;
  void TeamScreen(int32_t slot, bool in_match, TTeam& team, uint8_t& subs_left) override;
  void SwayFlags(int32_t dx, int32_t dy) override;
  bool PaintKits() override;
  void ColourFigures() override;
  void BuildScorePage() override;
  void DownloadTextures() override;
  uint8_t JoystickRotation(int32_t joystick) override;
  void SetZoom(int32_t zoom) override;
  void MarkLaid(int32_t pool, int32_t x, int32_t y, int32_t yaw) override;
  void MarkMoved(int32_t pool, int32_t x, int32_t y, int32_t length_change) override;
  void CameraFollow() override;
  void ShowCard(const char* text, uint8_t colour) override;
  void MenuOpenSound() override;
  void PlayCue(int32_t cue, int32_t volume) override;
  void CrowdOoh(int32_t level) override;
  void CrowdJeer(int32_t level) override;
  void StartCrowd() override;
  void StopCrowd() override;
  void UpdateSound() override;
  void QuietSounds() override;
  void RestoreSounds() override;
  void ResetReplay() override;
  void RecordReplayFrame() override;
  void RewindReplay() override;
  void RunReplayViewer() override;
  void ApplyReplayView() override;
  void DeleteHighlightFiles() override;
  void KeepWaitingHighlight() override;
  void QuitMenu() override;
  void ShowBanner(const char* text) override;
  void CloseMenu(OverlayProc draw) override;
  void FrameEnd() override;
};

void BindGameParts();
// Back to the do-nothing bindings (the end of a run, tests).
void UnbindGameParts();
