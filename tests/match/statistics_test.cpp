// Seeded computer-against-computer matches with every rule plugged in,
// between several pairs of teams: the football has to happen (goals, shots,
// passes, restarts of every kind), nothing may get stuck, and the stronger
// side has to win more often.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/TeamSet.h"
#include "match/FigureSync.h"
#include "match/SimRunner.h"
#include "platform/Files.h"
#include "sim/World.h"

namespace {

class MatchStatistics : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetDataFolder(GV_GAME_DIR);
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
    // The rules alone: figure frames left by an earlier match would feed
    // the ball's height in a keeper's or thrower's hands and change the play.
    ForgetFigures();
  }
  void TearDown() override { plat::SetDataFolder({}); }
  static THeadlessOptions Options(uint8_t home, uint8_t away, uint64_t seed, const char* half) {
    THeadlessOptions o;
    o.Match.Home = home;
    o.Match.Away = away;
    o.Seed = seed;
    o.Match.HalfLength = half;
    o.Match.Pitch = 5;
    o.Match.Wind = 4;
    o.Match.Referee = 16;
    o.MaxFrames = 60 * 60 * 10;  // far beyond two short halves
    o.BuildFigures = false;
    return o;
  }
};

// Frames a phase other than open play may last: the walk-on and the
// half-time break are the longest by design, a restart is far shorter.
int32_t PhaseBound(int phase) { return phase == gpWalkOn || phase == gpHalfTime ? 1500 : 900; }

TEST_F(MatchStatistics, TheFootballHappensAndNothingGetsStuck) {
  const uint8_t pairs[][2] = {{0, 31}, {31, 0}, {5, 12}, {20, 3}, {10, 11}, {7, 25}, {16, 2}, {29, 14}};
  int64_t goals = 0, shots = 0, passes = 0, corners = 0, free_kicks = 0, throw_ins = 0, goal_kicks = 0,
          kick_offs = 0;
  int32_t longest[SimPhaseCount] = {}, longest_off = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    const uint8_t* pair = pairs[seed % std::size(pairs)];
    // Three-minute halves: corners come about once in ten short matches, so
    // shorter ones would leave the count at the mercy of the seeds.
    const TMatchReport r = RunReportedMatch(Options(pair[0], pair[1], seed, "03:00"));
    ASSERT_TRUE(r.Run.Played);
    ASSERT_TRUE(r.Run.Completed) << "seed " << seed << " never reached full time, stuck in phase "
                                 << int(GamePhase);
    EXPECT_EQ(r.Goals.size(), size_t{r.Run.Result.HomeGoals} + r.Run.Result.AwayGoals) << seed;
    // Two kick-offs at least, and one more after every goal.
    EXPECT_GE(r.PhaseEntries[gpKickOff], 2 + static_cast<int32_t>(r.Goals.size())) << seed;
    goals += static_cast<int64_t>(r.Goals.size());
    for (int t = 0; t < 2; ++t) {
      shots += r.Stats[msShots][t];
      passes += r.Stats[msPasses][t];
      corners += r.Stats[msCorners][t];
      free_kicks += r.Stats[msFreeKicks][t];
    }
    throw_ins += r.PhaseEntries[gpThrowIn];
    goal_kicks += r.PhaseEntries[gpGoalKick];
    kick_offs += r.PhaseEntries[gpKickOff];
    for (int p = 1; p < SimPhaseCount; ++p) {
      if (p == gpFullTime) continue;  // the match ends there
      longest[p] = std::max(longest[p], r.LongestPhase[p]);
      EXPECT_LE(r.LongestPhase[p], PhaseBound(p)) << "seed " << seed << " phase " << p;
    }
    longest_off = std::max(longest_off, r.LongestOffPitch);
    EXPECT_LE(r.LongestOffPitch, 300) << "seed " << seed << ": a player stayed off the pitch in open play";
  }
  RecordProperty("goals", std::to_string(goals));
  EXPECT_GT(goals, 0);
  EXPECT_GT(shots, goals);
  EXPECT_GT(passes, 0);
  EXPECT_GT(corners, 0);
  EXPECT_GT(free_kicks, 0);
  EXPECT_GT(throw_ins, 0);
  EXPECT_GT(goal_kicks, 0);
  EXPECT_GE(kick_offs, 80);
}

TEST_F(MatchStatistics, TheStrongestSideBeatsTheWeakestMoreOften) {
  // Team 0 of the shipped set is the strongest, the last the weakest; each
  // plays at home half the time.
  const uint8_t strong = 0, weak = static_cast<uint8_t>(TeamCount - 1);
  int32_t strong_wins = 0, weak_wins = 0, draws = 0;
  for (uint64_t seed = 1000; seed < 1200; ++seed) {
    const bool strong_home = seed % 2 == 0;
    const TMatchReport r =
        RunReportedMatch(Options(strong_home ? strong : weak, strong_home ? weak : strong, seed, "00:20"));
    ASSERT_TRUE(r.Run.Completed) << seed;
    const int strong_goals = strong_home ? r.Run.Result.HomeGoals : r.Run.Result.AwayGoals;
    const int weak_goals = strong_home ? r.Run.Result.AwayGoals : r.Run.Result.HomeGoals;
    strong_wins += strong_goals > weak_goals;
    weak_wins += weak_goals > strong_goals;
    draws += strong_goals == weak_goals;
  }
  EXPECT_GT(strong_wins, 2 * weak_wins)
      << strong_wins << " wins, " << draws << " draws, " << weak_wins << " losses";
}

// The shipped configuration, figures and all, as grassvane-sim plays it.
// Here a computer throw-in finds no team-mate to throw to, frame after
// frame; the throw-in must still be taken (long).
TEST_F(MatchStatistics, WithFiguresEveryThrowInIsTaken) {
  THeadlessOptions o = Options(7, 25, 5, "01:00");
  o.BuildFigures = true;
  const TMatchReport r = RunReportedMatch(o);
  EXPECT_TRUE(r.Run.Figures);
  EXPECT_TRUE(r.Run.Completed);
  EXPECT_LE(r.LongestPhase[gpThrowIn], PhaseBound(gpThrowIn));
}

}  // namespace
