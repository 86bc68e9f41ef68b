// Where match set-up and the match loop open screens, draw, play sounds or
// touch the scene. Each is a plain function pointer that does nothing while
// empty, so a match runs headless until the screens, sounds and scene plug
// in; none of them is needed by the simulation.
#pragma once
#include <cstdint>

#include "shell/Hooks.h"

class SimEvents;

struct TMatchParts {
  // Set-up.
  void (*ColourReferee)() = nullptr;                    // the referee figure in MatchReferee's colours
  void (*ParkMarkers)() = nullptr;                      // ground and skid marks off the pitch
  void (*ApplyKeyBindings)() = nullptr;                 // the options' two key sets into the controls
  void (*SwayFlags)(int32_t dx, int32_t dy) = nullptr;  // the corner flags lean with the wind
  // The team and tactics screen of a human side: before kick-off, or at a
  // stoppage when asked for.
  void (*TeamScreen)(int32_t slot, bool in_match) = nullptr;
  bool (*PaintKits)() = nullptr;  // true when side 1 changed into its second kit
  void (*ColourFigures)() = nullptr;
  void (*BuildScorePage)() = nullptr;
  void (*DownloadTextures)() = nullptr;
  uint8_t (*JoystickRotation)(int32_t joystick) = nullptr;  // 1..4 from the options; 1 when empty
  // Replays.
  void (*ResetReplay)() = nullptr;  // records the header and empties the ring
  void (*RecordReplayFrame)() = nullptr;
  void (*RewindReplay)() = nullptr;
  void (*RunReplayViewer)() = nullptr;
  void (*ApplyReplayView)() = nullptr;
  void (*DeleteHighlightFiles)() = nullptr;
  // Sound.
  void (*StartCrowd)() = nullptr;
  void (*StopCrowd)() = nullptr;
  void (*UpdateSound)() = nullptr;  // the per-frame cue and crowd update
  void (*QuietSounds)() = nullptr;  // before a menu or the pause screen
  void (*RestoreSounds)() = nullptr;
  void (*MenuOpenSound)() = nullptr;
  // Menus and prompts.
  void (*QuitMenu)() = nullptr;  // "Continue" or "Quit"; Quit sets QuitMatch
  void (*ShowBanner)(const char* text) = nullptr;
  void (*CloseMenu)(OverlayProc draw) = nullptr;
  void (*SetZoom)(int32_t zoom) = nullptr;
  // What the simulation tells the presentation (cues, crowd, marks, card
  // banner, camera follow); nullptr ignores it.
  SimEvents* Presentation = nullptr;

  // The end of each match frame: draw, pace, pump. Empty in a headless
  // match, which runs as fast as it can.
  void (*FrameEnd)() = nullptr;
  // Writes the team set back after the match.
  bool (*SaveTeams)() = nullptr;
};

extern TMatchParts MatchParts;

// The game's own binding: nothing plugged in but the paced frame end and
// the team set saving.
void ResetMatchParts();

// Plugs the match rules into the simulation's seams: player control and
// formation, the devices and the computer controller, the goalkeepers, the
// set pieces, the referee, and the figures' facing for slide marks. Match
// set-up calls it, so every match (a headless one too) plays by them.
void InstallMatchRules();
