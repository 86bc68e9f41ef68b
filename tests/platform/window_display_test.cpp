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
