// The frame clock: the frame period measured once the match resources are
// built, and the pacing that ends every frame of the match loop, the replay
// viewer and the menus. Logic runs once per frame; drawing is skipped when
// there is no time left in the frame's 1/60 s slot.
#pragma once
#include <array>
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
  // When the frame after the last paced one began (the end of its wait),
  // 0 after a re-based clock: a pause between frames is no gap of pacing.
  int64_t StartNs = 0;
  // The gaps between the starts of successive frames (Welford's running
  // mean and sum of squared deviations, in nanoseconds).
  int64_t Gaps = 0;
  double GapMean = 0;
  double GapSquares = 0;
  // How far each gap is from 1/60 s, in steps of 10 us (the last: 20 ms or more).
  std::array<int32_t, 2001> GapOff{};
};
extern TFrameStats FrameStats;
// One line on FrameStats with the counter rate and frame period, then the
// spread (standard deviation) of the gaps between frame starts and how far
// they are from 1/60 s in the middle and at the 99th percentile, e.g.
// "paced 3600, drawn 3598, 60.000 s, 59.983 paced/s, TicksPerMs 2450000, FramePeriod 40833333,
// starts 16.667 ms apart, spread 0.012 ms, off 1/60 s by 0.01 ms (median) 0.03 ms (99%)".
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
