// The stand-in for a person: he plays whole matches through the keys of his
// side's key set, takes every restart his side must take, and touches
// nothing of the match but the key-state table.
#include <gtest/gtest.h>

#include <cstring>

#include "data/TeamSet.h"
#include "input/Controls.h"
#include "input/Keys.h"
#include "match/SimRunner.h"
#include "match/StandIn.h"
#include "platform/Files.h"
#include "sim/World.h"

namespace {

class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetDataFolder(GV_GAME_DIR);
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
  }
  void TearDown() override { plat::SetDataFolder({}); }

  static THeadlessOptions Options(bool home, bool away, uint64_t seed, const char* half) {
    TSimArgs a;
    a.StandIn[0] = home;
    a.StandIn[1] = away;
    a.HalfLength = half;
    return SimMatchOptions(a, 0, 1, seed);
  }
};

// Whatever each frame shows, one more look by the stand-in leaves the
// world, the control records and everything a match counts as it was.
struct WorldCopy {
  TActor actors[MaxActors];
  TBall ball;
  TControl controls[2];
  int32_t stats[4][2];
  uint8_t score[2], phase, ball_team;
  int32_t pass_target[2];
  void Take() {
    std::memcpy(actors, Actors, sizeof actors);
    ball = Ball;
    std::memcpy(controls, Controls, sizeof controls);
    std::memcpy(stats, MatchStats, sizeof stats);
    std::memcpy(score, Score, sizeof score);
    phase = GamePhase;
    ball_team = BallTeam;
    std::memcpy(pass_target, PassTarget, sizeof pass_target);
  }
  bool Same(const WorldCopy& o) const {
    return std::memcmp(actors, o.actors, sizeof actors) == 0 && std::memcmp(&ball, &o.ball, sizeof ball) == 0 &&
           std::memcmp(controls, o.controls, sizeof controls) == 0 &&
           std::memcmp(stats, o.stats, sizeof stats) == 0 && std::memcmp(score, o.score, sizeof score) == 0 &&
           phase == o.phase && ball_team == o.ball_team &&
           std::memcmp(pass_target, o.pass_target, sizeof pass_target) == 0;
  }
};

struct Looker {
  int64_t frames = 0, changed = 0, keys_down = 0;
  static void OnFrame(void* context) {
    Looker& l = *static_cast<Looker*>(context);
    WorldCopy before, after;
    before.Take();
    StandInFrame();
    after.Take();
    l.frames += 1;
    l.changed += !before.Same(after);
    for (const uint8_t* set : StandInKeys)
      for (int k = 0; k < 6; ++k) l.keys_down += KeyState[set[k]] != 0;
  }
};

TEST_F(StandInTest, ReadsTheMatchAndWritesOnlyKeys) {
  THeadlessOptions o = Options(true, true, 11, "00:30");
  Looker looker;
  o.OnFrame = Looker::OnFrame;
  o.Context = &looker;
  const THeadlessResult r = RunHeadlessMatch(o);
  ASSERT_TRUE(r.Completed);
  EXPECT_GT(looker.frames, 3000);
  EXPECT_EQ(looker.changed, 0);
  EXPECT_GT(looker.keys_down, 0) << "he never held a key";
  for (int vk = 0; vk < 256; ++vk) EXPECT_EQ(KeyState[vk], 0) << "key " << vk << " still down after the match";
}

// Home, away or both: every match ends at full time (a throw-in waits for
// the thrower's button, so a stand-in who failed to take one would stall
// the match), and his side shoots and passes.
TEST_F(StandInTest, PlaysWholeMatchesOnEitherSide) {
  const struct {
    bool home, away;
  } sides[] = {{true, false}, {false, true}, {true, true}};
  int64_t throw_ins = 0;  // over all of them: so the stuck-thrower check has something to see
  for (const auto& side : sides) {
    int64_t shots[2] = {}, passes[2] = {};
    for (uint64_t seed = 1; seed <= 8; ++seed) {
      const TMatchReport r = RunReportedMatch(Options(side.home, side.away, seed, "01:00"));
      ASSERT_TRUE(r.Run.Completed) << side.home << side.away << " seed " << seed;
      EXPECT_LT(r.LongestPhase[gpThrowIn], 600) << side.home << side.away << " seed " << seed;
      for (int t = 0; t < 2; ++t) {
        shots[t] += r.Stats[msShots][t];
        passes[t] += r.Stats[msPasses][t];
      }
      throw_ins += r.PhaseEntries[gpThrowIn];
    }
    for (int t = 0; t < 2; ++t) {
      if (!(t == 0 ? side.home : side.away)) continue;
      EXPECT_GT(shots[t], 0) << "side " << t;
      EXPECT_GT(passes[t], 0) << "side " << t;
    }
  }
  EXPECT_GT(throw_ins, 0);
}

}  // namespace
