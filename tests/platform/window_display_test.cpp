// The display host under the dummy driver: the window comes and goes with
// the accelerator's open and close, and frames are counted as presented.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/Automation.h"
#include "platform/DisplayHost.h"
#include "platform/InputInjection.h"
#include "platform/Win.h"

namespace {

using namespace plat;

class WindowDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("GRASSVANE_WINDOWED");
    ResetPlatform();
  }
  void TearDown() override {
    unsetenv("GRASSVANE_WINDOWED");
    ResetPlatform();
  }
};

TEST_F(WindowDisplay, OpenPresentRepaintClose) {
  const GvHost* host = DisplayHost();
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(host->open(host->context, 0, 480));
  EXPECT_FALSE(DisplayHostOpen());

  ASSERT_TRUE(host->open(host->context, 640, 480));
  EXPECT_TRUE(DisplayHostOpen());
  EXPECT_TRUE(DisplayHostFullScreen());
  std::vector<uint32_t> frame(640 * 480, 0x00336699u);
  host->present(host->context, frame.data(), 640, 480, true);
  // A frame of another size replaces the picture rather than overrunning it.
  std::vector<uint32_t> small(320 * 200, 0x00FF0000u);
  host->present(host->context, small.data(), 320, 200, false);
  EXPECT_EQ(FramesPresented(), 2u);

  inject::WindowExposed();
  Msg m;
  while (PeekMessage(m)) {
  }
  host->control(host->context, GV_CONTROL_DEACTIVATE);
  host->control(host->context, GV_CONTROL_ACTIVATE);
  host->close(host->context);
  EXPECT_FALSE(DisplayHostOpen());
  // Presents after the close still count, with nothing to draw into.
  host->present(host->context, frame.data(), 640, 480, false);
  EXPECT_EQ(FramesPresented(), 3u);
}

TEST_F(WindowDisplay, WindowedOnRequest) {
  setenv("GRASSVANE_WINDOWED", "1", 1);
  ASSERT_TRUE(DisplayHost()->open(nullptr, 800, 600));
  EXPECT_FALSE(DisplayHostFullScreen());
  // Reopening replaces the window.
  ASSERT_TRUE(DisplayHost()->open(nullptr, 640, 480));
  EXPECT_TRUE(DisplayHostOpen());
}

}  // namespace

// The game paces its frames by retrace-locked swaps when the display runs at
// 60 Hz, so a swap must not return sooner than a refresh after the last even
// where the driver gives no vertical sync; a real one is left alone.
TEST(RetraceDeadline, HoldsBackOnlyPresentsThatCameWellWithinARefresh) {
  constexpr int64_t period = 16'666'666;
  struct Case {
    const char* what;
    int64_t previous, now, deadline;
  };
  const Case cases[] = {
      {"the first present", 0, 5'000, 5'000},
      {"no vertical sync: at once", 1'000'000, 1'000'100, 1'000'000 + period},
      {"half a refresh in", 1'000'000, 1'000'000 + period / 2, 1'000'000 + period},
      {"a real retrace a little early", 1'000'000, 1'000'000 + period - 100'000,
       1'000'000 + period - 100'000},
      {"on time", 1'000'000, 1'000'000 + period, 1'000'000 + period},
      {"late: a frame took longer", 1'000'000, 1'000'000 + 3 * period, 1'000'000 + 3 * period},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::detail::RetraceDeadline(c.previous, c.now, period), c.deadline) << c.what;
}
