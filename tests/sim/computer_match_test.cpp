// Whole computer-against-computer matches through the real set-up and loop
// with every rule plugged in: the restarts are all taken and play goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "data/TeamSet.h"
#include "match/Headless.h"
#include "platform/Files.h"
#include "sim/World.h"

namespace {

// Counts what a match does, called once per frame through a plain function pointer with the object
// as its context. The arrays are indexed by GamePhase, so they must grow if a phase numbered 11 or
// more is added.
struct Census {
  int32_t frames = 0;
  int32_t phase_frames[11] = {};
  int32_t entries[11] = {};
  int32_t longest_restart = 0;
  int32_t restart_run = 0;
  uint8_t last_phase = gpWalkOn;

  static void OnFrame(void* context) { static_cast<Census*>(context)->Count(); }
  void Count() {
    frames += 1;
    phase_frames[GamePhase] += 1;
    if (GamePhase != last_phase) entries[GamePhase] += 1;
    const bool restart = GamePhase != gpOpenPlay && GamePhase != gpKickOff && GamePhase <= gpThrowIn;
    // A run lasts while the same restart goes on, starts again at 1 when another restart follows
    // directly, and is 0 otherwise. A corner of 50 frames followed by a goal kick of 30 leaves a
    // longest of 50, not 80.
    restart_run = restart && GamePhase == last_phase ? restart_run + 1 : (restart ? 1 : 0);
    longest_restart = std::max(longest_restart, restart_run);
    // Must come last, since both the entry count and the run compare with the previous frame's
    // phase.
    last_phase = GamePhase;
  }
};

class ComputerMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetDataFolder(GV_GAME_DIR);
    // The path is relative to the data folder, so the folder has to be set first.
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
  }
  void TearDown() override { plat::SetDataFolder({}); }
};

TEST_F(ComputerMatch, RestartsAreTakenAndPlayGoesOn) {
  int32_t goals = 0, entries[11] = {}, longest = 0;
  int32_t shots = 0, passes = 0, free_kicks = 0, corners = 0;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    Census census;
    THeadlessOptions o;
    o.Match.Home = static_cast<uint8_t>(seed % 4);
    // Home comes from 0 to 3 and away from 4 to 6, so a team never meets itself.
    o.Match.Away = static_cast<uint8_t>(4 + seed % 3);
    o.Seed = seed;
    o.Match.HalfLength = "02:00";
    // A ceiling of 72000 frames, so that a match that gets stuck shows up as not completed.
    o.MaxFrames = 60 * 60 * 20;
    o.BuildFigures = false;  // the rules alone; the figures have their own tests
    o.OnFrame = Census::OnFrame;
    o.Context = &census;
    const THeadlessResult r = RunHeadlessMatch(o);
    ASSERT_TRUE(r.Played);
    EXPECT_TRUE(r.Completed) << "seed " << seed;
    goals += r.Result.HomeGoals + r.Result.AwayGoals;
    for (int p = 0; p < 11; ++p) entries[p] += census.entries[p];
    longest = std::max(longest, census.longest_restart);
    // The statistics are global, so they are added up before the next seed plays its match.
    shots += MatchStats[msShots][0] + MatchStats[msShots][1];
    passes += MatchStats[msPasses][0] + MatchStats[msPasses][1];
    free_kicks += MatchStats[msFreeKicks][0] + MatchStats[msFreeKicks][1];
    corners += MatchStats[msCorners][0] + MatchStats[msCorners][1];
  }
  std::printf(
      "goals %d shots %d passes %d free kicks %d corners %d; entries gk %d kb %d fk %d pen %d ko %d co %d ti "
      "%d; "
      "longest restart %d frames\n",
      goals, shots, passes, free_kicks, corners, entries[1], entries[2], entries[3], entries[4], entries[5],
      entries[6], entries[7], longest);
  // Checked on the totals of all six matches, so one match without such a restart does not fail
  // the test.
  EXPECT_GT(entries[gpGoalKick] + entries[gpCorner], 0);
  EXPECT_GT(entries[gpThrowIn], 0);
  EXPECT_GT(entries[gpKeeperBall], 0);
  EXPECT_GT(shots, 0);
  EXPECT_GT(passes, 0);
  // No restart waits for ever: the longest is a penalty's 500-frame wait
  // plus the run-up.
  EXPECT_LT(longest, 1200);
}

}  // namespace
