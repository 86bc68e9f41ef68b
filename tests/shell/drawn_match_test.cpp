// A whole match as the game plays it, in process: the main program with a
// command-line match of two computer sides, the real accelerator library,
// the virtual clock, from the walk-on to full time. Once the match is under
// way nothing is allocated: not the scene, the overlays, the goal messages,
// the half-time panel, the pacing nor the simulation; only the frames that
// write a goal's highlight file may.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "base/Counter.h"
#include "graphics/Glide.h"
#include "input/Control.h"
#include "match/Highlights.h"
#include "match/Match.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "shell/MatchStart.h"
#include "shell/Startup.h"
#include "tests/match/AllocationCounter.h"
#include "tests/shell/TempFolder.h"

namespace {

// Frames presented before the walk-on's first (start-up, the fades) and a
// margin: by then every per-match buffer exists.
constexpr int64_t UnderWayFrame = 600;

int64_t FramesShown = 0;
int64_t AllocationsUnderWay = -1;
int64_t AllocationsAtLastFrame = -1;
int64_t AllocationsWriting = 0;  // in frames that wrote a highlight
int32_t HighlightsSeen = 0;
decltype(Glide.grBufferSwap) LibrarySwap = nullptr;

void CountingSwap(int32_t interval) {
  LibrarySwap(interval);
  ++FramesShown;
  if (FramesShown == UnderWayFrame) AllocationsUnderWay = AllocationsAtLastFrame = AllocationCount();
  // Until the match loop ends: the team set is written afterwards.
  if (QuitMatch || FramesShown <= UnderWayFrame) return;
  const int64_t now = AllocationCount();
  if (HighlightsWritten() != HighlightsSeen) {
    HighlightsSeen = HighlightsWritten();
    AllocationsWriting += now - AllocationsAtLastFrame;
  }
  AllocationsAtLastFrame = now;
}

class DrawnMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (AllocationCount() < 0) GTEST_SKIP() << "allocations are not counted under the sanitizers";
    const char* old = std::getenv("GRASSVANE_CONFIG_DIR");
    if (old) old_config_ = old;
    setenv("GRASSVANE_CONFIG_DIR", config_.path().c_str(), 1);
    // A window: the dummy driver's scaling to full screen would double the time.
    setenv("GRASSVANE_WINDOWED", "1", 1);
    plat::ResetPlatform();
    plat::EnableVirtualClock(true);
    CounterSource = nullptr;
    for (const char* folder : {"gfx", "objects", "Team Data", "tactics", "sys", "Audio"})
      data_.PutGameFolder(folder);
    plat::SetDataFolder(data_.path());
    ResetStartupState();
    ASSERT_TRUE(LoadGlide(std::string(GV_GAME_DIR) + "/libgvglide.so"));
    LibrarySwap = Glide.grBufferSwap;
    Glide.grBufferSwap = CountingSwap;
    FramesShown = 0;
    AllocationsUnderWay = AllocationsAtLastFrame = -1;
    AllocationsWriting = 0;
    HighlightsSeen = 0;
  }
  void TearDown() override {
    FreeGlide();
    ResetStartupState();
    plat::SetDataFolder({});
    plat::ResetPlatform();
    unsetenv("GRASSVANE_WINDOWED");
    if (old_config_)
      setenv("GRASSVANE_CONFIG_DIR", old_config_->c_str(), 1);
    else
      unsetenv("GRASSVANE_CONFIG_DIR");
  }

  TempFolder data_{"drawn_data"};
  TempFolder config_{"drawn_config"};
  std::optional<std::string> old_config_;
};

TEST_F(DrawnMatch, AllocatesNothingOnceUnderWay) {
  RequestedMatch = TRequestedMatch{0, 31, ctComputer, ctComputer, false};
  char* no_arguments[] = {nullptr};
  ASSERT_EQ(RunMainProgram(0, no_arguments), ExitNormal);
  // Two one-minute halves with the walk-on, half time and full time.
  EXPECT_GT(FramesShown, 9000);
  ASSERT_GE(AllocationsUnderWay, 0);
  EXPECT_EQ(AllocationsAtLastFrame - AllocationsWriting, AllocationsUnderWay);
  EXPECT_GT(HighlightsSeen, 0) << "a match with goals: their highlights are written while it goes on";
}

}  // namespace
