// Frame pacing: the draw decision, half-rate drawing, the busy wait only
// where the swap does not pace, giving up after eight dropped frames, and
// the statistics panel's slide.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/Display.h"
#include "graphics/FrameClock.h"
#include "platform/Automation.h"
#include "tests/graphics/display_fake_glide.h"

namespace {

std::vector<OverlayProc> Drawn;  // the overlay of each drawn frame
void Menu() {}
const OverlayProc Panel = StatsPanelOverlay;

struct DrawnViews : ShellCalls {
  void DrawMatchView(OverlayProc overlay) override { Drawn.push_back(overlay); }
};

class ShellFrameClock : public fake_glide::Fixture {
 protected:
  DrawnViews views;
  void SetUp() override {
    fake_glide::Fixture::SetUp();
    plat::ResetPlatform();
    Drawn.clear();
    BindShellCalls(&views);
    ScreenWidth = 640;
    MonitorRate = 60;
    FramePeriod = 1000;
    RenderTime = 100;
    fake_glide::Now = 0;
    NextFrameTime = 1000;
    PanelX = ScreenWidth;
  }
  void TearDown() override {
    BindShellCalls(nullptr);
    plat::ResetPlatform();
    fake_glide::Fixture::TearDown();
  }
};

TEST_F(ShellFrameClock, DrawDecision) {
  struct Case {
    bool half_rate;
    int32_t frame_count_before;
    int64_t now;  // counter at the decision; the slot ends at 1000, drawing takes 100
    bool drawn;
  } cases[] = {
      {false, 0, 100, true},  {false, 0, 899, true},  // the read lands exactly at 900: still time
      {false, 0, 900, false},                         // past 900: no time left to draw
      {true, 0, 100, true},                           // frame 1 is odd
      {true, 1, 100, false},                          // frame 2 is even
      {true, 2, 100, true},   {true, -2, 100, true},  // -1 after wrapping is odd
      {true, 0, 950, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.half_rate << " " << c.frame_count_before << " " << c.now);
    Drawn.clear();
    HalfRateDrawing = c.half_rate;
    FrameCount = c.frame_count_before;
    NextFrameTime = 1000;
    SkipRun = 0;
    fake_glide::Now = c.now;
    RunMatchFrame();
    EXPECT_EQ(!Drawn.empty(), c.drawn);
    EXPECT_EQ(SkipRun, c.drawn ? 0 : 1);
    EXPECT_EQ(NextFrameTime, 2000);
  }
}

TEST_F(ShellFrameClock, FrameCountWrapsAt32Bits) {
  FrameCount = INT32_MAX;
  RunMatchFrame();
  EXPECT_EQ(FrameCount, INT32_MIN);
}

TEST_F(ShellFrameClock, BusyWaitOnlyWhereTheSwapDoesNotPace) {
  struct Case {
    int32_t monitor;
    bool half_rate, slow;
    bool waits;
  } cases[] = {
      {60, false, false, false}, {75, false, false, true}, {60, true, false, true},
      {60, false, true, true},   {59, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.monitor << " " << c.half_rate << " " << c.slow);
    MonitorRate = c.monitor;
    HalfRateDrawing = c.half_rate;
    SlowMotion = c.slow;
    FrameCount = 0;  // frame 1: drawn at half rate too
    NextFrameTime = 1000;
    fake_glide::Now = 0;
    RunMatchFrame();
    // Without a wait only the decision read passes; with one the counter
    // is read on to the end of the slot less the drawing time.
    EXPECT_EQ(fake_glide::Now >= 900, c.waits) << fake_glide::Now;
  }
}

TEST_F(ShellFrameClock, EightDroppedFramesInARowRebaseTheClock) {
  fake_glide::Now = 100000;  // hopelessly behind
  NextFrameTime = 1000;
  for (int i = 1; i <= 7; ++i) {
    RunMatchFrame();
    EXPECT_EQ(SkipRun, i);
    EXPECT_EQ(RenderTime, 100);
  }
  RunMatchFrame();
  EXPECT_TRUE(Drawn.empty());
  EXPECT_EQ(SkipRun, 0);
  EXPECT_EQ(RenderTime, 0);
  // Re-based at the eighth frame's read, then the slot advanced as usual.
  EXPECT_EQ(NextFrameTime, 100000 + 9 + 1000 + 1000);
  RunMatchFrame();
  EXPECT_EQ(Drawn.size(), 1u);  // caught up: drawing resumes
}

TEST_F(ShellFrameClock, PanelSlidesInAndOut) {
  PanelShown = true;
  // Drawn frames: +18 then -36, down to ScreenWidth - 216.
  std::vector<int32_t> positions;
  for (int i = 0; i < 14; ++i) {
    NextFrameTime = fake_glide::Now + 1000;
    RunMatchFrame();
    positions.push_back(PanelX);
  }
  EXPECT_EQ(positions,
            (std::vector<int32_t>{622, 604, 586, 568, 550, 532, 514, 496, 478, 460, 442, 424, 424, 424}));
  for (OverlayProc p : Drawn) EXPECT_EQ(p, Panel);

  // A frame not drawn still slides in by 36.
  PanelX = 640;
  NextFrameTime = fake_glide::Now - 5000;
  RunMatchFrame();
  EXPECT_EQ(PanelX, 604);

  // Going away: 18 a drawn frame until it is off screen, then no panel.
  PanelShown = false;
  PanelX = 610;
  Drawn.clear();
  for (int i = 0; i < 3; ++i) {
    NextFrameTime = fake_glide::Now + 1000;
    RunMatchFrame();
  }
  EXPECT_EQ(PanelX, 646);
  EXPECT_EQ(Drawn, (std::vector<OverlayProc>{Panel, Panel, nullptr}));
}

TEST_F(ShellFrameClock, OverlayFramesDrawTheirScreenAndLeaveThePanel) {
  PanelShown = true;
  PanelX = 500;
  RunOverlayFrame(Menu);
  EXPECT_EQ(Drawn, std::vector<OverlayProc>{Menu});
  EXPECT_EQ(PanelX, 500);
  EXPECT_EQ(FrameCount, 1);
  EXPECT_EQ(NextFrameTime, 2000);
}

TEST_F(ShellFrameClock, FramePeriodIsASixtiethOfTheMeasuredRate) {
  CounterSource = nullptr;
  SetupFrameClock();
  const double rate = MeasureCounterRate();
  EXPECT_NEAR(static_cast<double>(FramePeriod), rate / 60, rate / 600);
  EXPECT_EQ(RenderTime, (FramePeriod + 1) / 2);
  // The rate the display measured when it opened is the one taken, not a
  // second measurement that might disagree with the millisecond clock.
  CounterRate = 2'450'000'000;
  SetupFrameClock();
  EXPECT_EQ(FramePeriod, 40'833'333);
}

TEST_F(ShellFrameClock, ClockMsRoundsToNearest) {
  TicksPerMs = 1000;
  struct Case {
    int64_t counter;
    int32_t ms;
  } cases[] = {{0, 0}, {499, 0}, {500, 1}, {1499, 1}, {2500, 3}, {4294967296000LL, 0}};  // wraps
  for (const Case& c : cases) {
    fake_glide::Now = c.counter - 1;  // the read adds one
    EXPECT_EQ(ClockMs(), c.ms) << c.counter;
  }
}

}  // namespace
