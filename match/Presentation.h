// What the match set-up and the match loop ask of the screens, the scene,
// the sound and the replays, and what the simulation tells them through the
// match layer. The game binds its own; unbound (a headless match, tests)
// every call does nothing and a match runs as fast as the simulation goes.
#pragma once
#include <cstdint>

#include "data/TeamSet.h"
#include "graphics/ShellCalls.h"
#include "sim/SimEvents.h"

// What the simulation shows and plays (SimShowEvents) comes here too.
class MatchPresentation : public SimShowEvents {
 public:
  // ---- Set-up ----
  // The referee figure in MatchReferee's colours.
  virtual void ColourReferee() {}
  // Ground and skid marks off the pitch.
  virtual void ParkMarkers() {}
  // The options' two key sets into the controls.
  virtual void ApplyKeyBindings() {}
  // The corner flags lean with the wind.
  virtual void SwayFlags(int32_t dx, int32_t dy) { (void)dx, (void)dy; }
  // The team and tactics screen of a human side: before kick-off, or at a
  // stoppage when asked for. It edits the sheet handed over (at a stoppage
  // a copy; the match takes the changes itself).
  virtual void TeamScreen(int32_t slot, bool in_match, TTeam& team, uint8_t& subs_left) {
    (void)slot, (void)in_match, (void)team, (void)subs_left;
  }
  // True when side 1 changed into its second kit.
  virtual bool PaintKits() { return false; }
  virtual void ColourFigures() {}
  virtual void BuildScorePage() {}
  virtual void DownloadTextures() {}
  // A joystick's rotation 1..4 from the options.
  virtual uint8_t JoystickRotation(int32_t joystick) { return (void)joystick, 1; }

  // ---- Replays ----
  // Records the header and empties the ring.
  virtual void ResetReplay() {}
  virtual void RecordReplayFrame() {}
  virtual void RewindReplay() {}
  virtual void RunReplayViewer() {}
  virtual void ApplyReplayView() {}
  virtual void DeleteHighlightFiles() {}
  // After each run of the match loop: a goal whose highlight is still
  // waiting to be kept is kept now.
  virtual void KeepWaitingHighlight() {}

  // ---- Sound ----
  virtual void StartCrowd() {}
  virtual void StopCrowd() {}
  // The per-frame cue and crowd update.
  virtual void UpdateSound() {}
  // Before a menu or the pause screen, and after it.
  virtual void QuietSounds() {}
  virtual void RestoreSounds() {}
  virtual void MenuOpenSound() {}

  // ---- Menus, prompts and the camera ----
  // "Continue" or "Quit"; Quit sets QuitMatch.
  virtual void QuitMenu() {}
  // The message banner.
  virtual void ShowBanner(const char* text) { (void)text; }
  virtual void CloseMenu(OverlayProc draw) { (void)draw; }
  virtual void SetZoom(int32_t zoom) { (void)zoom; }

  // ---- The end of each match frame ----
  // Draw, pace and pump. Unbound, nothing: the match runs as fast as it can.
  virtual void FrameEnd() {}
};

// The bound presentation (the do-nothing one when none is bound).
MatchPresentation& Presentation();
// Binds a presentation; nullptr restores the do-nothing one.
void BindPresentation(MatchPresentation* presentation);
