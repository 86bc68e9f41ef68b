// Whole matches without a display, through the real set-up and loop, over
// many seeds, with the invariants of the match world checked every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/Random.h"
#include "data/TeamSet.h"
#include "engine3d/VecMath.h"
#include "input/Controls.h"
#include "input/Keys.h"
#include "match/Headless.h"
#include "match/Match.h"
#include "platform/Files.h"
#include "sim/Phases.h"
#include "sim/World.h"
#include "tests/match/AllocationCounter.h"
#include "tests/shell/TempFolder.h"

namespace {

// Checks every frame: the ball inside the walls (give or take one frame of
// its travel), the clock and the counts moving only in open play, the
// score matching the goals credited, and nothing allocated.
constexpr int32_t OneFrameAtTopSpeed = 16384;
constexpr uint8_t PersonKickKey = 'K';

struct Watch {
  int64_t frames = 0;
  bool reached_full_time = false;
  bool ok = true;
  std::string failure;
  char clock[6] = {};
  int64_t possession = 0, territory = 0;
  int goals_seen = 0, own_goals_seen = 0;
  int restarts_seen = 0;
  uint8_t last_phase = gpWalkOn;
  bool in_goal = false;
  int64_t allocations_before = -1, allocations_last = -1;

  void Fail(const std::string& what) {
    if (ok) failure = what + " at frame " + std::to_string(frames);
    ok = false;
  }
  static void OnFrame(void* context) { static_cast<Watch*>(context)->Check(); }
  // A person on key set 1 who taps the kick key now and then: enough to take
  // the restarts a person must take himself (a throw-in waits for him).
  bool person_taps = false;
  void Check() {
    frames += 1;
    if (person_taps) KeyState[PersonKickKey] = frames % 40 < 20 ? 0x80 : 0;
    if (frames == 1) allocations_before = AllocationCount();
    allocations_last = AllocationCount();
    // A wall turns the ball but leaves it where it is: it may stand past
    // the wall by one frame of travel at the capped speed.
    const int32_t slack_x = OneFrameAtTopSpeed, slack_y = OneFrameAtTopSpeed;
    if (Ball.X < WallLowX - slack_x || Ball.X > WallHighX + slack_x || Ball.Y < WallLowY - slack_y ||
        Ball.Y > WallHighY + slack_y)
      Fail("ball outside the walls " + std::to_string(Ball.X) + "," + std::to_string(Ball.Y) + "," +
           std::to_string(Ball.Z) + " v " + std::to_string(Ball.VX) + "," + std::to_string(Ball.VY) +
           " phase " + std::to_string(GamePhase) + "/" + std::to_string(PhaseStep) + " t " +
           std::to_string(PhaseTimer));
    const bool open = GamePhase == gpOpenPlay;
    // The clock's own time-up check may have ended the half this frame.
    const bool ended_now =
        (GamePhase == gpHalfTime || GamePhase == gpFullTime) && PhaseTimer == 0 && PhaseStep == 0;
    if (frames > 1 && std::strcmp(clock, ClockText) != 0 && !open && !ended_now && GamePhase != gpHalfTime &&
        GamePhase != gpFullTime)
      Fail(std::string("clock moved outside open play: ") + clock + " -> " + ClockText);
    const int64_t p = int64_t{PossessionTime[0]} + PossessionTime[1];
    const int64_t t = int64_t{Territory[0]} + Territory[1] + Territory[2];
    if (frames > 1 && (p < possession || t < territory)) Fail("a count went down");
    if (frames > 1 && (p > possession || t > territory) && !open && !ended_now)
      Fail("counted outside open play");
    possession = p;
    territory = t;
    std::memcpy(clock, ClockText, 6);
    const bool goal = GamePhase == gpOpenPlay && PhaseStep == 2;
    if (goal && !in_goal) {
      goals_seen += 1;
      own_goals_seen += OwnGoal;
    }
    const bool restart = GamePhase >= gpGoalKick && GamePhase <= gpThrowIn && GamePhase != gpKickOff;
    if (restart && GamePhase != last_phase) restarts_seen += 1;
    last_phase = GamePhase;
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
  }
  void TearDown() override {
    KeyState[PersonKickKey] = 0;
    KeyBindings[0][kbKick] = 0;
    plat::SetDataFolder({});
  }
};

// Headless matches never open a display, which is where the game builds its
// lookup tables too: they must be there from the start (each test runs in a
// process of its own, so nothing else has filled them yet).
TEST_F(HeadlessTest, LookupTablesAreFilledWithoutADisplay) {
  EXPECT_EQ(SqrtTable[10000], 100);
  EXPECT_EQ(SqrtTable[2], 1);
  EXPECT_EQ(SinTable[512], FixOne);
}

TEST_F(HeadlessTest, MatchesRunFromWalkOnToFullTimeAcrossSeeds) {
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    Watch watch;
    THeadlessOptions o;
    o.Seed = seed;
    o.Match.Home = static_cast<uint8_t>(seed % TeamCount);
    o.Match.Away = static_cast<uint8_t>((seed * 7 + 1) % TeamCount);
    o.Match.Pitch = 5;
    o.Match.Wind = 4;
    o.Match.Referee = 16;
    o.Match.Skill = static_cast<int32_t>(seed % 4) + 1;
    o.Match.HomeController = seed % 3 == 0 ? ctKeys1 : ctComputer;
    watch.person_taps = o.Match.HomeController == ctKeys1;
    KeyBindings[0][kbKick] = PersonKickKey;
    o.Match.HalfLength = seed % 2 ? "01:00" : "00:30";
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
      EXPECT_EQ(watch.allocations_last, watch.allocations_before)
          << "allocated during the match, seed " << seed;
    }
  }
}

TEST_F(HeadlessTest, MatchesWithABallInPlayKeepTheirInvariants) {
  int goals = 0, restarts = 0;
  for (uint64_t seed = 100; seed < 116; ++seed) {
    Watch watch;
    THeadlessOptions o;
    o.Seed = seed;
    o.Match.Home = static_cast<uint8_t>(seed % TeamCount);
    o.Match.Away = static_cast<uint8_t>((seed + 3) % TeamCount);
    o.Match.Pitch = 5;
    o.Match.Wind = 4;
    o.Match.HalfLength = "01:00";
    o.MaxFrames = 60000;
    o.OnFrame = Watch::OnFrame;
    o.Context = &watch;
    const THeadlessResult r = RunHeadlessMatch(o);
    ASSERT_TRUE(r.Played);
    EXPECT_TRUE(r.Completed) << "seed " << seed << " cut off in phase " << int(GamePhase);
    EXPECT_TRUE(watch.ok) << "seed " << seed << ": " << watch.failure;
    EXPECT_EQ(r.Result.HomeGoals + r.Result.AwayGoals, watch.goals_seen) << seed;
    int credited = 0;
    for (const TTeam& team : MatchTeams)
      for (const TPlayerEntry& e : team.Squad) credited += e.MatchGoals;
    EXPECT_EQ(credited, watch.goals_seen - watch.own_goals_seen) << seed;
    if (watch.allocations_before >= 0) {
      EXPECT_EQ(watch.allocations_last, watch.allocations_before)
          << "allocated during the match, seed " << seed;
    }
    goals += watch.goals_seen;
    restarts += watch.restarts_seen;
  }
  EXPECT_GT(goals, 0) << "the match rules should score now and then";
  EXPECT_GT(restarts, 0);
}

// The whole world at full time, for comparing two runs.
struct Snapshot {
  TBall ball;
  int32_t x[MatchActorCount], y[MatchActorCount], frame[MatchActorCount];
  uint8_t score[2];
  int32_t possession[2], territory[3], wind[2];
  bool operator==(const Snapshot& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

Snapshot Take() {
  Snapshot s;
  std::memset(&s, 0, sizeof s);
  s.ball = Ball;
  for (int n = 0; n < MatchActorCount; ++n) {
    s.x[n] = Actors[n].X;
    s.y[n] = Actors[n].Y;
    s.frame[n] = Actors[n].Frame;
  }
  std::memcpy(s.score, Score, sizeof s.score);
  std::memcpy(s.possession, PossessionTime, sizeof s.possession);
  std::memcpy(s.territory, Territory, sizeof s.territory);
  s.wind[0] = WindX;
  s.wind[1] = WindY;
  return s;
}

TEST_F(HeadlessTest, ASeedReplaysTheSameMatch) {
  THeadlessOptions o;
  o.Match.Pitch = 5;
  o.Match.Wind = 4;
  o.Match.Referee = 16;
  o.Match.HalfLength = "00:30";
  o.Seed = 77;
  const THeadlessResult a = RunHeadlessMatch(o);
  const Snapshot first = Take();
  o.Seed = 78;
  RunHeadlessMatch(o);
  const Snapshot other = Take();
  o.Seed = 77;
  const THeadlessResult b = RunHeadlessMatch(o);
  EXPECT_EQ(a.Frames, b.Frames);
  EXPECT_TRUE(Take() == first) << "the same seed gives the same match";
  EXPECT_FALSE(other == first);
}

TEST_F(HeadlessTest, GoldenGoalTimeThatNobodyEndsIsCutOff) {
  THeadlessOptions o;
  o.Match.HalfLength = "Golden Goal";
  // Short of the first goal: the rules are plugged in and do score.
  o.MaxFrames = 1200;
  const THeadlessResult r = RunHeadlessMatch(o);
  EXPECT_TRUE(r.Played);
  EXPECT_FALSE(r.Completed);
  EXPECT_EQ(r.Frames, 1200);
  EXPECT_EQ(r.Result.HomeGoals + r.Result.AwayGoals, 0);
  EXPECT_TRUE(GoldenGoal);
}

TEST_F(HeadlessTest, TheTeamSetIsWrittenBackAfterTheMatch) {
  TempFolder folder{"headless"};
  const auto teams = plat::ReadWholeFile("Team Data/default.tdt");
  ASSERT_TRUE(teams);
  folder.Put("Team Data/default.tdt", teams->data(), teams->size());
  for (const char* f : {"sys/cpu433.tac", "sys/cpu442.tac", "tactics/433.tac", "tactics/default.tac"}) {
    const auto bytes = plat::ReadWholeFile(f);
    ASSERT_TRUE(bytes) << f;
    folder.Put(f, bytes->data(), bytes->size());
  }
  plat::SetDataFolder(folder.path());
  ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
  TeamSet[0].Squad[3].Suspension = 2;  // served in this match
  TeamSet[0].Squad[4].Speed = 20;
  THeadlessOptions o;
  o.Match.Kind = mkWinnerNeeded;
  o.Match.HalfLength = "00:05";
  o.MaxFrames = 20000;
  o.Match.SaveTeamSet = true;
  RunHeadlessMatch(o);
  const auto written = folder.Get("Team Data/default.tdt");
  ASSERT_EQ(written.size(), teams->size());
  TTeam saved;
  std::memcpy(&saved, written.data(), sizeof saved);
  EXPECT_EQ(saved.Squad[3].Suspension, 0);
  EXPECT_EQ(saved.Squad[4].Speed, saved.Squad[4].BaseSpeed);
}

}  // namespace
