// The frame clock: the frame period measured once the match resources are
// built, and the pacing that ends every frame of the match loop, the replay
// viewer and the menus. Logic runs once per frame; drawing is skipped when
// there is no time left in the frame's 1/60 s slot.
#pragma once
#include <cstdint>
#include <string>

#include "base/Counter.h"
#include "graphics/ShellCalls.h"

extern int64_t FramePeriod;    // ticks per 1/60 s frame
extern int64_t NextFrameTime;  // counter value at which this frame's slot ends
extern int64_t RenderTime;     // running average of the ticks one drawing takes
extern int32_t SkipRun;        // frames not drawn in a row
extern bool HalfRateDrawing;   // "Target FPS" 30: draw odd frames only
extern bool SlowMotion;        // replay at half speed
extern int32_t PanelX;         // left edge of the statistics panel
extern bool PanelShown;        // the panel is wanted on screen

// The statistics panel: its width, and how far it slides per frame.
constexpr int32_t StatsPanelWidth = 216;
constexpr int32_t PanelSlideOut = 18;  // per drawn frame, and per paused frame
constexpr int32_t PanelSlideIn = 36;   // per frame

// How the pacing went, to measure the game's real pace from outside (kept
// apart from everything the game decides on).
struct TFrameStats {
  int64_t Paced = 0;  // RunMatchFrame and RunOverlayFrame calls
  int64_t Drawn = 0;
  int64_t FirstNs = 0;  // the real monotonic clock at the first paced frame
  int64_t LastNs = 0;   // and at the last
};
extern TFrameStats FrameStats;
// One line on FrameStats with the counter rate and frame period, e.g.
// "paced 3600, drawn 3598, 60.000 s, 59.983 paced/s, TicksPerMs 2450000, FramePeriod 40833333".
std::string FrameStatsLine();

// The display's refresh in Hz, timed over one retrace-locked swap (0 when
// the swap took no time at all).
int32_t MeasureMonitorRate();
// Frame period and render-time estimate from the counter rate the display
// measured, set once the match resources are built; re-bases the clock.
void SetupFrameClock();
// Starts the next frame's slot from now, so a pause is not taken for lateness.
void ResyncFrameClock();
// Ends one match frame: draw if there is time, pace, slide the panel, pump.
void RunMatchFrame();
// Ends one frame showing the scene with the given 2D screen over it.
void RunOverlayFrame(OverlayProc overlay);

// The clock and the pacing as before the display opens (tests).
void ResetFrameClock();
