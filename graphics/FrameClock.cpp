/*
 * Paces the match, replay and menu loops against the tick counter. RunMatchFrame and
 * RunOverlayFrame both end in PaceFrame, which draws the frame or skips it, waits where needed,
 * moves the end of the slot on by one period and pumps messages. SetupFrameClock must run first,
 * because the slot arithmetic rests on FramePeriod and RenderTime. The statistics come from a
 * separate real-time clock and never feed back into the pacing.
 */
#include "graphics/FrameClock.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "base/IntMath.h"
#include "graphics/Display.h"
#include "graphics/Messages.h"
#include "platform/Clock.h"

int64_t FramePeriod = 0;
int64_t NextFrameTime = 0;
int64_t RenderTime = 0;
int32_t SkipRun = 0;
bool HalfRateDrawing = false;
bool SlowMotion = false;
int32_t PanelX = 0;
bool PanelShown = false;
TFrameStats FrameStats;

namespace {

constexpr int32_t MaxSkipRun = 8;  // dropped frames in a row before giving up catching up

void NoteFrame(bool drawn) {
  const int64_t real = plat::RealNanoseconds();
  if (FrameStats.Paced++ == 0) FrameStats.FirstNs = real;
  FrameStats.LastNs = real;
  if (drawn) ++FrameStats.Drawn;
}

// The next frame starts when this one's wait ends.
void NoteFrameStart() {
  const int64_t real = plat::RealNanoseconds();
  TFrameStats& s = FrameStats;
  // StartNs is zero after a resync, so the first frame afterwards only sets a new starting point
  // and its pause is not counted as a gap.
  if (s.StartNs != 0) {
    const double gap = static_cast<double>(real - s.StartNs);
    ++s.Gaps;
    const double step = gap - s.GapMean;
    s.GapMean += step / static_cast<double>(s.Gaps);
    s.GapSquares += step * (gap - s.GapMean);
    // A gap of 16,700,000 ns is 33,334 ns off 16,666,666, which falls in bucket 3 (30 to 40 us).
    // The last bucket takes everything larger.
    const int64_t off = std::abs(real - s.StartNs - 50'000'000 / 3) / 10'000;
    ++s.GapOff[static_cast<size_t>(std::min<int64_t>(off, s.GapOff.size() - 1))];
  }
  s.StartNs = real;
}

void PaceFrame(bool match_view, OverlayProc overlay) {
  FrameCount = Wrap32(int64_t{FrameCount} + 1);
  const int64_t now = ReadCounter();
  // A skipped frame does not wait, so logic runs ahead until it is back inside its slot. Half rate
  // skips even frame counts even when there is time.
  const bool drawn = !((HalfRateDrawing && (FrameCount & 1) == 0) || now > NextFrameTime - RenderTime);
  NoteFrame(drawn);
  if (drawn) {
    if (!match_view) {
      Shell().DrawMatchView(overlay);
    } else if (PanelShown || PanelX < ScreenWidth) {
      Shell().DrawMatchView(StatsPanelOverlay);
      PanelX += PanelSlideOut;
    } else {
      Shell().DrawMatchView(nullptr);
    }
    // A 60 Hz retrace-locked swap already paces full-rate drawing.
    if (HalfRateDrawing || MonitorRate != 60 || SlowMotion) WaitForCounter(NextFrameTime - RenderTime);
    SkipRun = 0;
  } else if (++SkipRun >= MaxSkipRun) {
    // After eight skips the lateness is forgiven, and with RenderTime at zero the next frame is
    // drawn unless its whole slot has passed.
    ResyncFrameClock();
    RenderTime = 0;
    SkipRun = 0;
  }
  NoteFrameStart();
  // At rest the panel is pushed out 18 when drawn, then pulled back 36 and stopped at its full
  // width, so it stands still. While opening it gains 18 per drawn frame.
  if (match_view && PanelShown && PanelX > ScreenWidth - StatsPanelWidth)
    PanelX = std::max(PanelX - PanelSlideIn, ScreenWidth - StatsPanelWidth);
  NextFrameTime += FramePeriod;
  PumpMessages();
}

// The gap's distance from 1/60 s below which the given share of gaps lie, in ms.
double GapOffPercentile(double share) {
  const TFrameStats& s = FrameStats;
  int64_t below = 0;
  for (size_t i = 0; i < s.GapOff.size(); ++i) {
    below += s.GapOff[i];
    // The answer is the bucket's upper edge: bucket 3 gives 0.04 ms.
    if (static_cast<double>(below) >= share * static_cast<double>(s.Gaps)) return static_cast<double>(i + 1) / 100;
  }
  return 0;
}

}  // namespace

int32_t MeasureMonitorRate() {
  EndFrame();
  WaitIdle();
  const int64_t t0 = ReadCounter();
  // The first swap and idle wait only line the timing up with a retrace; this second one is timed.
  // With 2,450,000 ticks per ms, 40,833,333 ticks give 60 Hz.
  EndFrame();
  WaitIdle();
  const int64_t t1 = ReadCounter();
  if (t1 <= t0) return 0;
  const double hz = std::round(static_cast<double>(TicksPerMs) * 1000.0 / static_cast<double>(t1 - t0));
  return static_cast<int32_t>(std::min(hz, 2147483647.0));
}

void SetupFrameClock() {
  // The rate the display measured when it opened: a second measurement
  // could only disagree with the millisecond clock.
  if (CounterRate <= 0) CounterRate = MeasureCounterRate();
  // A rate of 2,450,000,000 gives a period of 40,833,333 and a RenderTime of 20,416,667, so a
  // frame starting in the second half of its slot is not drawn. ResyncFrameClock needs the period
  // already set.
  FramePeriod = std::llround(CounterRate / 60.0);
  RenderTime = std::llround(static_cast<double>(FramePeriod) * 0.5);
  ResyncFrameClock();
}

void ResyncFrameClock() {
  NextFrameTime = ReadCounter() + FramePeriod;
  FrameStats.StartNs = 0;
}

void RunMatchFrame() { PaceFrame(true, nullptr); }

void RunOverlayFrame(OverlayProc overlay) { PaceFrame(false, overlay); }

std::string FrameStatsLine() {
  const double seconds = static_cast<double>(FrameStats.LastNs - FrameStats.FirstNs) / 1e9;
  // Frames per second over the intervals between the first and the last.
  const double rate = seconds > 0 ? static_cast<double>(FrameStats.Paced - 1) / seconds : 0.0;
  const TFrameStats& s = FrameStats;
  const double spread = s.Gaps > 1 ? std::sqrt(s.GapSquares / static_cast<double>(s.Gaps - 1)) : 0.0;
  char line[260];
  std::snprintf(line, sizeof line,
                "paced %" PRId64 ", drawn %" PRId64 ", %.3f s, %.3f paced/s, TicksPerMs %" PRId64
                ", FramePeriod %" PRId64
                ", starts %.3f ms apart, spread %.3f ms, off 1/60 s by %.2f ms (median) %.2f ms (99%%)",
                s.Paced, s.Drawn, seconds, rate, TicksPerMs, FramePeriod, s.GapMean / 1e6, spread / 1e6,
                GapOffPercentile(0.5), GapOffPercentile(0.99));
  return line;
}

void ResetFrameClock() {
  ResetCounter();
  FramePeriod = NextFrameTime = RenderTime = 0;
  SkipRun = 0;
  HalfRateDrawing = SlowMotion = PanelShown = false;
  PanelX = 0;
  FrameStats = {};
}
