/*
 * Paces the game at 60 frames a second against a tick counter and decides for each frame whether
 * there is time to draw it. RunMatchFrame and RunOverlayFrame share one pacing routine, which
 * draws or skips, moves the deadline on and pumps messages. Choose the counter before
 * SetupFrameClock, because the period and the first deadline are in its ticks.
 */
#include "shell/FrameClock.h"

#include <algorithm>
#include <cmath>

#include "graphics/Display.h"
#include "platform/Clock.h"
#include "shell/Messages.h"

bool UseCpuCounter = false;
int64_t TicksPerMs = 0;
int64_t FramePeriod = 0;
int64_t NextFrameTime = 0;
int64_t RenderTime = 0;
int32_t SkipRun = 0;
int32_t FrameCount = 0;
bool HalfRateDrawing = false;
bool SlowMotion = false;
int32_t PanelX = 0;
bool PanelShown = false;
int64_t (*CounterSource)() = nullptr;

namespace {

constexpr int32_t MaxSkipRun = 8;  // dropped frames in a row before giving up catching up
constexpr int32_t PanelWidth = 216;
constexpr int32_t PanelSlideOut = 18;  // per drawn frame
constexpr int32_t PanelSlideIn = 36;   // per frame

int32_t WrapToInt32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Rounds a non-negative or negative quotient to the nearest whole number.
int64_t RoundedDiv(int64_t a, int64_t b) {
  const int64_t q = a / b, r = a % b;
  // Needs b above zero. Halves go away from zero: 7/2 gives 4 and -7/2 gives -4. The sign is taken
  // from a, since q is 0 for small negatives.
  if (2 * (r < 0 ? -r : r) >= b) return a < 0 ? q - 1 : q + 1;
  return q;
}

void PaceFrame(bool match_view, OverlayProc overlay) {
  FrameCount = WrapToInt32(int64_t{FrameCount} + 1);
  const int64_t now = ReadCounter();
  const bool drawn = !((HalfRateDrawing && (FrameCount & 1) == 0) || now > NextFrameTime - RenderTime);
  if (drawn) {
    if (!match_view) {
      ShellHooks.DrawMatchView(overlay);
    } else if (PanelShown || PanelX < ScreenWidth) {
      ShellHooks.DrawMatchView(ShellHooks.DrawStatsPanel);
      PanelX += PanelSlideOut;
    } else {
      ShellHooks.DrawMatchView(nullptr);
    }
    // A 60 Hz retrace-locked swap already paces full-rate drawing.
    if (HalfRateDrawing || MonitorRate != 60 || SlowMotion)
      while (ReadCounter() < NextFrameTime - RenderTime) {
      }
    SkipRun = 0;
  } else if (++SkipRun >= MaxSkipRun) {
    // After eight skips in a row the backlog is dropped. With RenderTime at 0, later frames may
    // start drawing right up to their deadline.
    ResyncFrameClock();
    RenderTime = 0;
    SkipRun = 0;
  }
  // Runs on skipped frames too. A shown panel at rest on a 640 screen is pushed from 424 to 442 by
  // drawing, then clamped back to 424.
  if (match_view && PanelShown && PanelX > ScreenWidth - PanelWidth)
    PanelX = std::max(PanelX - PanelSlideIn, ScreenWidth - PanelWidth);
  // Steps from the old deadline, not from now, so a late frame is made up by later ones.
  NextFrameTime += FramePeriod;
  PumpMessages();
}

}  // namespace

int64_t ReadCounter() {
  if (CounterSource) return CounterSource();
  return UseCpuCounter ? plat::ReadTimeStampCounter() : plat::QueryPerformanceCounter();
}

// The floor of 1 avoids dividing by zero while TicksPerMs is unset.
int32_t ClockMs() { return WrapToInt32(RoundedDiv(ReadCounter(), std::max<int64_t>(TicksPerMs, 1))); }

double MeasureCounterRate() {
  const int64_t f = plat::QueryPerformanceFrequency();
  if (!UseCpuCounter) return static_cast<double>(f);
  const int64_t tenth = std::llround(static_cast<double>(f) * 0.1);
  const int64_t c0 = plat::ReadTimeStampCounter();
  const int64_t q0 = plat::QueryPerformanceCounter();
  int64_t c1, q1;
  do {
    c1 = plat::ReadTimeStampCounter();
    q1 = plat::QueryPerformanceCounter();
  } while (q1 - q0 < tenth);
  return std::round(static_cast<double>(c1 - c0) * 10.0);
}

int32_t MeasureMonitorRate() {
  EndFrame();
  WaitIdle();
  const int64_t t0 = ReadCounter();
  EndFrame();
  WaitIdle();
  const int64_t t1 = ReadCounter();
  if (t1 <= t0) return 0;
  // With 10000 ticks per ms and 166667 ticks between swaps, this gives 60. TicksPerMs must already
  // be set.
  const double hz = std::round(static_cast<double>(TicksPerMs) * 1000.0 / static_cast<double>(t1 - t0));
  return static_cast<int32_t>(std::min(hz, 2147483647.0));
}

void SetupFrameClock() {
  const double rate = MeasureCounterRate();
  FramePeriod = std::llround(rate / 60.0);
  RenderTime = std::llround(static_cast<double>(FramePeriod) * 0.5);
  ResyncFrameClock();
}

void ResyncFrameClock() { NextFrameTime = ReadCounter() + FramePeriod; }

void RunMatchFrame() { PaceFrame(true, nullptr); }

void RunOverlayFrame(OverlayProc overlay) { PaceFrame(false, overlay); }

void ResetFrameClock() {
  UseCpuCounter = false;
  TicksPerMs = FramePeriod = NextFrameTime = RenderTime = 0;
  SkipRun = FrameCount = 0;
  HalfRateDrawing = SlowMotion = PanelShown = false;
  PanelX = 0;
  CounterSource = nullptr;
}
