// Where the frame clock and the message pump reach the parts above the
// display: the scene and the statistics panel they draw, the title music
// they stop, the display state they restore after the program comes back
// from the background. The start-up binds the game's; unbound (tests, a
// headless run) every call does nothing.
#pragma once

// A 2D drawing procedure drawn over the scene (menus, pause screen, panel).
using OverlayProc = void (*)();

class ShellCalls {
 public:
  virtual ~ShellCalls() = default;
  // Draws one frame of the match view with the optional 2D overlay and
  // shows it: WaitIdle, draw and time the drawing into RenderTime, EndFrame.
  virtual void DrawMatchView(OverlayProc overlay) { (void)overlay; }
  // The sliding statistics panel, drawn as the match view's overlay.
  virtual void DrawStatsPanel() {}
  // Stops and closes the title music.
  virtual void StopMusic() {}
  // After the display is taken back: re-establish the camera zoom and
  // rebuild the score page, downloading textures and palette again.
  virtual void RestoreDisplayState() {}
};

// The bound calls (do-nothing ones when none are bound).
ShellCalls& Shell();
// Binds the calls; nullptr restores the do-nothing ones.
void BindShellCalls(ShellCalls* calls);
// The statistics panel as an overlay procedure, for RunOverlayFrame.
void StatsPanelOverlay();
