// Where the spine calls up into work that sits above it (scene, overlays,
// music, controls, options, sounds). Each hook does nothing until the part
// that owns the work installs its procedure.
#pragma once

// A 2D drawing procedure drawn over the scene (menus, pause screen, panel).
using OverlayProc = void (*)();

struct TShellHooks {
  // Draws one frame of the match view with the optional 2D overlay and
  // shows it: WaitIdle, draw and time the drawing into RenderTime, EndFrame.
  void (*DrawMatchView)(OverlayProc overlay);
  // The sliding statistics panel, drawn as the match view's overlay.
  OverlayProc DrawStatsPanel;
  // Stops and closes the title music.
  void (*StopMusic)();
  // Zeroes the direction, kick, pass and trapping fields of both control records.
  void (*ClearControlInputs)();
  // After the display is taken back: re-establish the camera zoom and
  // rebuild the score page, downloading textures and palette again.
  void (*RestoreDisplayState)();
  // Frees the sound library object, then the audio output object.
  void (*FreeSoundObjects)();
  // Writes the options file on the way out after the window was closed.
  void (*SaveOptions)();
};

extern TShellHooks ShellHooks;

// Puts every hook back to doing nothing.
void ResetShellHooks();
