// Whole matches without a display, through the real set-up and loop, over
// many seeds, with the invariants of the match world checked every frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/TeamSet.h"
#include "match/Headless.h"
#include "match/Match.h"
#include "platform/Files.h"
#include "shell/Random.h"
#include "sim/Phases.h"
#include "sim/SimParts.h"
#include "sim/World.h"
#include "tests/match/AllocationCounter.h"
#include "tests/shell/TempFolder.h"

namespace {

// Checks every frame: the ball inside the walls (give or take one frame of
// its travel), the clock and the counts moving only in open play, the
// score matching the goals credited, and nothing allocated.
struct Watch {
  int64_t frames = 0;
  bool reached_full_time = false;
  bool ok = true;
  std::string failure;
  char clock[6] = {};
  int64_t possession = 0, territory = 0;
  int goals_seen = 0;
  bool in_goal = false;
  int64_t allocations_before = -1, allocations_last = -1;

  void Fail(const std::string& what) {
    if (ok) failure = what + " at frame " + std::to_string(frames);
    ok = false;
  }
  static void OnFrame(void* context) { static_cast<Watch*>(context)->Check(); }
  void Check() {
    frames += 1;
    if (frames == 1) allocations_before = AllocationCount();
    allocations_last = AllocationCount();
    const int32_t slack_x = std::abs(Ball.VX) + 1, slack_y = std::abs(Ball.VY) + 1;
    if (Ball.X < WallLowX - slack_x || Ball.X > WallHighX + slack_x || Ball.Y < WallLowY - slack_y ||
        Ball.Y > WallHighY + slack_y)
      Fail("ball outside the walls");
    const bool open = GamePhase == gpOpenPlay;
    // The clock's own time-up check may have ended the half this frame.
    const bool ended_now = (GamePhase == gpHalfTime || GamePhase == gpFullTime) && PhaseTimer == 0 && PhaseStep == 0;
    if (frames > 1 && std::strcmp(clock, ClockText) != 0 && !open && !ended_now && GamePhase != gpHalfTime &&
        GamePhase != gpFullTime)
      Fail(std::string("clock moved outside open play: ") + clock + " -> " + ClockText);
    const int64_t p = int64_t{PossessionTime[0]} + PossessionTime[1];
    const int64_t t = int64_t{Territory[0]} + Territory[1] + Territory[2];
    if (frames > 1 && (p < possession || t < territory)) Fail("a count went down");
    if (frames > 1 && (p > possession || t > territory) && !open && !ended_now) Fail("counted outside open play");
    possession = p;
    territory = t;
    std::memcpy(clock, ClockText, 6);
    const bool goal = GamePhase == gpOpenPlay && PhaseStep == 2;
    if (goal && !in_goal) goals_seen += 1;
    in_goal = goal;
    if (Score[0] + Score[1] != goals_seen) Fail("score differs from the goals credited");
    if (GamePhase == gpFullTime) reached_full_time = true;
  }
};

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetDataFolder(GV_GAME_DIR);
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
    SimParts = TSimParts{};
  }
  void TearDown() override {
    SimParts = TSimParts{};
    plat::SetDataFolder({});
  }
};

TEST_F(HeadlessTest, MatchesRunFromWalkOnToFullTimeAcrossSeeds) {
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    Watch watch;
    THeadlessOptions o;
    o.Seed = seed;
    o.Home = static_cast<uint8_t>(seed % TeamCount);
    o.Away = static_cast<uint8_t>((seed * 7 + 1) % TeamCount);
    o.Pitch = 5;
    o.Wind = 4;
    o.Referee = 16;
    o.Skill = static_cast<int32_t>(seed % 4) + 1;
    o.HomeController = seed % 3 == 0 ? ctKeys1 : ctComputer;
    o.HalfLength = seed % 2 ? "01:00" : "00:30";
    o.MaxFrames = 40000;
    o.OnFrame = Watch::OnFrame;
    o.Context = &watch;
    const THeadlessResult r = RunHeadlessMatch(o);
    ASSERT_TRUE(r.Played) << seed;
    EXPECT_TRUE(r.Figures) << seed;
    EXPECT_TRUE(r.Completed) << "seed " << seed << " cut off in phase " << int(GamePhase);
    EXPECT_TRUE(watch.reached_full_time) << seed;
    EXPECT_TRUE(watch.ok) << "seed " << seed << ": " << watch.failure;
    EXPECT_EQ(r.Result.HomeGoals + r.Result.AwayGoals, watch.goals_seen) << seed;
    EXPECT_EQ(watch.frames, r.Frames);
    if (watch.allocations_before >= 0) {
      EXPECT_EQ(watch.allocations_last, watch.allocations_before) << "allocated during the match, seed " << seed;
    }
  }
}

}  // namespace
