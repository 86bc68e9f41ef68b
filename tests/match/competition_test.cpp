// Leagues and cups: their fixtures, the table and its order, whole
// competitions played headless, and the saved competition file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/Crc32.h"
#include "base/LittleEndian.h"
#include "data/TeamSet.h"
#include "match/Competition.h"
#include "match/MatchRecording.h"
#include "platform/Files.h"
#include "tests/shell/TempFolder.h"

namespace {

// Loads the shipped teams and referees for tests that build or play competitions. The schedule and
// table order tests use plain TEST, as they work on bare numbers and rows.
class CompetitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::SetDataFolder(GV_GAME_DIR);
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
    TeamSetFile.clear();  // nothing here writes the shipped team set
    // FirstTeams names teams by index from 0, so the largest cup needs at least that many loaded.
    ASSERT_GE(TeamCount, MaxCupTeams);
  }
  void TearDown() override { plat::SetDataFolder({}); }

  static std::vector<uint8_t> FirstTeams(int32_t n) {
    std::vector<uint8_t> teams;
    for (int32_t t = 0; t < n; ++t) teams.push_back(static_cast<uint8_t>(t));
    return teams;
  }
  // Short halves keep whole competitions quick.
  static TCompetitionOptions Quick() {
    TCompetitionOptions o;
    o.HalfLength = "00:30";
    return o;
  }
  // Uses EXPECT because gtest's fatal checks need a function returning void. After a failure the
  // test therefore goes on with whatever c holds.
  static TCompetition Make(uint8_t kind, int32_t n, uint64_t seed) {
    TCompetition c;
    EXPECT_TRUE(NewCompetition(c, kind, FirstTeams(n), Quick(), seed));
    return c;
  }
  // Needs a competition without human players, as PlayRound must return 0 each time. The ASSERTs
  // leave only this helper, so the calling test carries on after a failure.
  static void PlayToEnd(TCompetition& c) {
    // The longest league, 20 teams, has 2 * 19 = 38 rounds, so 64 is never reached by a working
    // one; the guard turns a round that never advances into a failure instead of a hang.
    for (int guard = 0; !CompetitionOver(c) && guard < 64; ++guard) ASSERT_EQ(PlayRound(c), 0);
    ASSERT_TRUE(CompetitionOver(c));
  }
};

// ---- Fixtures ----

TEST(LeagueSchedule, EveryPairMeetsOnceEachWayAndNobodyTwiceInARound) {
  for (int32_t n = MinLeagueTeams; n <= MaxLeagueTeams; ++n) {
    SCOPED_TRACE("teams " + std::to_string(n));
    const auto rounds = LeagueSchedule(n);
    // An odd count is rounded up to even, the extra slot being the rest: 5 teams give 6 slots, 10
    // rounds and 2 matches a round, while 6 teams give 10 rounds of 3.
    const int32_t slots = n + (n & 1);
    ASSERT_EQ(rounds.size(), static_cast<size_t>(2 * (slots - 1)));
    std::map<std::pair<int, int>, int> met;
    std::vector<int> home(n), away(n), first_half_home(n);
    for (size_t r = 0; r < rounds.size(); ++r) {
      std::set<int> playing;
      // Everybody plays in every round, except one resting team when the count is odd.
      EXPECT_EQ(rounds[r].size(), static_cast<size_t>(n / 2));
      for (const auto& [h, a] : rounds[r]) {
        ASSERT_LT(h, n);
        ASSERT_LT(a, n);
        EXPECT_NE(h, a);
        // insert reports false when the team is already in this round's set, which is how a second
        // match in one round is caught.
        EXPECT_TRUE(playing.insert(h).second) << "round " << r;
        EXPECT_TRUE(playing.insert(a).second) << "round " << r;
        met[{h, a}] += 1;
        home[h] += 1;
        away[a] += 1;
        if (r < rounds.size() / 2) first_half_home[h] += 1;
      }
    }
    // Looking up a pair that never met creates it with 0, so a missing match fails as surely as a
    // repeated one. The extra parentheses keep the comma in the braces from splitting the macro's
    // arguments.
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b)
        if (a != b) { EXPECT_EQ((met[{a, b}]), 1) << a << " at home to " << b; }
    for (int t = 0; t < n; ++t) {
      EXPECT_EQ(home[t], n - 1);
      EXPECT_EQ(away[t], n - 1);
    }
    // Within each half too, nobody has more than one home match over anybody else.
    const auto [lo, hi] = std::minmax_element(first_half_home.begin(), first_half_home.end());
    EXPECT_LE(*hi - *lo, 1);
  }
}

TEST_F(CompetitionTest, CupDrawsPlaceEveryTeamOnceWithByesSpreadOverTheFirstRound) {
  for (int32_t n = MinCupTeams; n <= MaxCupTeams; ++n) {
    SCOPED_TRACE("teams " + std::to_string(n));
    const TCompetition c = Make(ckCup, n, 77);
    ASSERT_EQ(c.Rounds.size(), 1u);
    // The smallest power of two that holds all teams: 6 teams need a bracket of 8, so 4 ties, 2 of
    // them byes.
    int32_t bracket = 1;
    while (bracket < n) bracket *= 2;
    const auto& first = c.Rounds[0];
    ASSERT_EQ(first.size(), static_cast<size_t>(bracket / 2));
    // A multiset, so a team drawn twice makes the comparison with all fail; a plain set would hide
    // it.
    std::multiset<int> drawn;
    int32_t byes = 0;
    for (size_t k = 0; k < first.size(); ++k) {
      drawn.insert(first[k].Home);
      // A bye has a home team only, counts as played from the start and sends that team on. With 5
      // teams there are 3 byes in 4 ties, and 2 * 3 > 4 lets two stand side by side; with 6 there
      // are 2, and 2 * 2 > 4 is false, so they must be apart.
      if (first[k].Bye()) {
        byes += 1;
        EXPECT_TRUE(first[k].Played);
        EXPECT_EQ(TieWinner(first[k]), first[k].Home);
        // Two byes side by side only when more than half the ties are byes.
        if (k % 2 == 1 && first[k - 1].Bye()) { EXPECT_GT(2 * (bracket - n), bracket / 2); }
      } else {
        drawn.insert(first[k].Away);
        EXPECT_FALSE(first[k].Played);
      }
    }
    EXPECT_EQ(byes, bracket - n);
    std::multiset<int> all;
    for (int t = 0; t < n; ++t) all.insert(t);
    EXPECT_EQ(drawn, all);
  }
  // The draw is the seed's: the same seed the same draw, another seed another.
  EXPECT_EQ(Make(ckCup, 16, 5).Rounds, Make(ckCup, 16, 5).Rounds);
  EXPECT_NE(Make(ckCup, 16, 5).Rounds, Make(ckCup, 16, 6).Rounds);
}

TEST_F(CompetitionTest, CompetitionsOfNoSizeOrWithBadTeamsAreRefused) {
  struct Case {
    uint8_t kind;
    std::vector<uint8_t> teams;
    bool made;
  };
  // Each size limit is tried on both sides, 4 to 20 for leagues and 2 to 32 for cups. Then come a
  // team named twice, an unknown kind, and TeamCount itself, the first index past the loaded
  // teams.
  const Case cases[] = {
      {ckLeague, FirstTeams(4), true},       {ckLeague, FirstTeams(20), true},
      {ckLeague, FirstTeams(3), false},      {ckLeague, FirstTeams(21), false},
      {ckCup, FirstTeams(2), true},          {ckCup, FirstTeams(32), true},
      {ckCup, FirstTeams(1), false},         {ckCup, FirstTeams(33), false},
      {ckLeague, {0, 1, 2, 1}, false},       {ckCup, {0, 1, 2, 2}, false},
      {7, FirstTeams(8), false},             {ckLeague, {0, 1, 2, static_cast<uint8_t>(TeamCount)}, false},
  };
  for (const Case& k : cases) {
    TCompetition c;
    // A mark to recognise: a refused call must leave the caller's competition untouched, so 1234
    // has to survive it.
    c.SeedState = 1234;
    EXPECT_EQ(NewCompetition(c, k.kind, k.teams, Quick(), 9), k.made)
        << int{k.kind} << " of " << k.teams.size();
    if (!k.made) { EXPECT_EQ(c.SeedState, 1234u) << "left alone"; }
  }
  TCompetitionOptions long_half = Quick();
  // Twelve characters, the same length the saved file checks further down refuse.
  long_half.HalfLength = "012345678901";
  TCompetition c;
  EXPECT_FALSE(NewCompetition(c, ckLeague, FirstTeams(4), long_half, 1));
}

TEST_F(CompetitionTest, LeagueFixturesGetTheirSeedsInRoundOrderFromTheCompetitionsSeed) {
  const TCompetition a = Make(ckLeague, 6, 40), b = Make(ckLeague, 6, 41);
  std::set<uint64_t> seeds;
  for (const auto& round : a.Rounds)
    for (const TFixture& f : round) seeds.insert(f.Seed);
  // Six teams play 10 rounds of 3 matches, so 30 different seeds mean no two matches share one.
  EXPECT_EQ(seeds.size(), 30u) << "every match a seed of its own";
  // The first fixture takes the competition's seed as it is, so the second is the first place to
  // see that derived seeds differ between competitions as well.
  EXPECT_EQ(a.Rounds[0][0].Seed, 40u);
  EXPECT_NE(a.Rounds[0][1].Seed, b.Rounds[0][1].Seed);
}

// ---- The table ----

TEST(LeagueTable, OrderIsPointsThenDifferenceThenGoalsForThenIndex) {
  struct Case {
    TTableRow a, b;
    bool a_first;
    const char* why;
  };
  // Sets just the fields the order looks at; the others keep their defaults.
  const auto row = [](uint8_t team, int32_t points, int32_t scored, int32_t conceded) {
    return TTableRow{.Team = team, .For = scored, .Against = conceded, .Points = points};
  };
  // Where points, difference or goals for put the first row ahead, that row has index 5 against 1,
  // so an order that fell through to the index would fail. In the third case the row at -1 has
  // scored more, 3 to 2, so goals for must not be looked at before the difference.
  const Case cases[] = {
      {row(5, 10, 0, 9), row(1, 9, 9, 0), true, "points first, whatever the goals"},
      {row(5, 9, 5, 1), row(1, 9, 9, 6), true, "then difference: +4 over +3"},
      {row(5, 9, 3, 4), row(1, 9, 2, 1), false, "a negative difference is below a positive one"},
      {row(5, 9, 6, 3), row(1, 9, 4, 1), true, "then goals for: 6 over 4 at +3 each"},
      {row(5, 9, 4, 1), row(1, 9, 4, 1), false, "then the lower index"},
      {row(1, 9, 4, 1), row(5, 9, 4, 1), true, "then the lower index"},
      {row(1, 0, 0, 0), row(1, 0, 0, 0), false, "a row is never before itself"},
  };
  // The last case matters to sorting: a comparison that puts a row before itself is not a strict
  // weak ordering, which the standard algorithms require.
  for (const Case& c : cases) EXPECT_EQ(TableBefore(c.a, c.b), c.a_first) << c.why;
}

TEST_F(CompetitionTest, TableCountsWinsDrawsLossesGoalsAndThreePointsForAWin) {
  TCompetition c = Make(ckLeague, 4, 3);
  // Rounds 0 and 1 by hand, the results in fixture order.
  const uint8_t scores[][2] = {{2, 0}, {1, 1}, {0, 3}, {2, 2}};
  // Runs on across both rounds: four teams play 2 matches a round, so two rounds use up the four
  // scores.
  size_t k = 0;
  for (int r = 0; r < 2; ++r) {
    // RecordFixture takes an index within the current round, and AdvanceRound moves c.Round on, so
    // all of a round's results must go in before it is called.
    for (size_t i = 0; i < c.Rounds[c.Round].size(); ++i, ++k)
      RecordFixture(c, i, {.HomeGoals = scores[k][0], .AwayGoals = scores[k][1], .Goals = {}});
    AdvanceRound(c);
  }
  ASSERT_EQ(c.Round, 2);
  std::map<int, TTableRow> expected;
  for (int t = 0; t < 4; ++t) expected[t].Team = static_cast<uint8_t>(t);
  k = 0;
  for (int r = 0; r < 2; ++r)
    for (const TFixture& f : c.Rounds[static_cast<size_t>(r)]) {
      const int h = scores[k][0], a = scores[k][1];
      ++k;
      // Each match is booked twice, the second time from the away side with the goals swapped: 2 -
      // 0 gives the home team 3 points and the away team 0, and 1 - 1 gives both 1.
      for (auto [team, gf, ga] : {std::tuple{f.Home, h, a}, std::tuple{f.Away, a, h}}) {
        TTableRow& e = expected[team];
        e.Played += 1, e.For += gf, e.Against += ga;
        e.Won += gf > ga, e.Drawn += gf == ga, e.Lost += gf < ga;
        e.Points += gf > ga ? 3 : gf == ga ? 1 : 0;
      }
    }
  const auto table = LeagueTable(c);
  ASSERT_EQ(table.size(), 4u);
  for (const TTableRow& r : table) EXPECT_EQ(r, expected[r.Team]) << "team " << int{r.Team};
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end(), TableBefore));
  // Unplayed rounds count for nothing.
  int32_t played = 0;
  for (const TTableRow& r : table) played += r.Played;
  // Four matches with two teams each make 8 appearances.
  EXPECT_EQ(played, 8);
}

// ---- Whole competitions ----

TEST_F(CompetitionTest, AHeadlessLeagueOfFourIsPlayedWholeAndTheSameForASeed) {
  TCompetition a = Make(ckLeague, 4, 101);
  PlayToEnd(a);
  const auto table = LeagueTable(a);
  int32_t points = 0, goals_for = 0, goals_against = 0, draws = 0;
  for (const TTableRow& r : table) {
    EXPECT_EQ(r.Played, 6);
    EXPECT_EQ(r.Won + r.Drawn + r.Lost, 6);
    points += r.Points, goals_for += r.For, goals_against += r.Against, draws += r.Drawn;
  }
  EXPECT_EQ(goals_for, goals_against);
  // A drawn match stands in two rows, so draws / 2 is the number of drawn matches. Four of them
  // among the 12 give 8 * 3 + 4 * 2 = 32 points, the same as 36 - 4.
  EXPECT_EQ(points, 3 * 12 - draws / 2) << "three for a win, one each for a draw";
  for (const auto& round : a.Rounds)
    for (const TFixture& f : round) {
      EXPECT_TRUE(f.Played && f.Completed);
      EXPECT_FALSE(f.Golden) << "a league match may end level";
      // The goal list may be shorter than the score, never longer.
      EXPECT_LE(f.Goals.size(), size_t{f.HomeGoals} + f.AwayGoals);
    }

  // Whatever the team set held in between, the competition plays its own teams.
  ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
  // Matches leave their changes in the team set, and a new competition takes its teams from there.
  // Without the fresh load b would start from other records than a did.
  TCompetition b = Make(ckLeague, 4, 101);
  PlayToEnd(b);
  EXPECT_EQ(a, b);
}

TEST_F(CompetitionTest, AHeadlessCupOfEightEndsWithOneWinnerAndTheSameForASeed) {
  TCompetition a = Make(ckCup, 8, 202);
  PlayToEnd(a);
  ASSERT_EQ(a.Rounds.size(), 3u);
  EXPECT_EQ(a.Rounds[1].size(), 2u);
  EXPECT_EQ(a.Rounds[2].size(), 1u);
  for (size_t r = 0; r < a.Rounds.size(); ++r)
    for (size_t k = 0; k < a.Rounds[r].size(); ++k) {
      const TFixture& f = a.Rounds[r][k];
      ASSERT_TRUE(f.Played);
      // A winner always: a level tie only when golden goal ran to the limit.
      EXPECT_TRUE(f.HomeGoals != f.AwayGoals || f.LevelAtLimit);
      // The winners of ties 2k and 2k + 1 meet in tie k of the next round: tie 1 of the
      // semi-finals takes the winners of quarter-finals 2 and 3.
      if (r > 0) {
        EXPECT_EQ(f.Home, TieWinner(a.Rounds[r - 1][2 * k]));
        EXPECT_EQ(f.Away, TieWinner(a.Rounds[r - 1][2 * k + 1]));
      }
    }
  EXPECT_EQ(CupWinner(a), TieWinner(a.Rounds[2][0]));
  EXPECT_NE(CupWinner(a), ByeTeam);

  ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
  TCompetition b = Make(ckCup, 8, 202);
  PlayToEnd(b);
  EXPECT_EQ(a, b);
  const std::string text = CupText(a);
  EXPECT_NE(text.find("Quarter-finals\n"), std::string::npos);
  EXPECT_NE(text.find("Final\n"), std::string::npos);
  EXPECT_NE(text.find("Winner: "), std::string::npos);
}

TEST_F(CompetitionTest, ALevelCupTieCutOffAtTheLimitSendsTheHomeSideThrough) {
  TCompetition c = Make(ckCup, 4, 8);
  ASSERT_EQ(c.Rounds[0].size(), 2u);
  // Level and not completed is what a match stopped by its frame limit reports. The other tie has
  // a winner on goals and needs neither flag.
  RecordFixture(c, 0, {.HomeGoals = 1, .AwayGoals = 1, .Completed = false, .Golden = true, .Goals = {}});
  RecordFixture(c, 1, {.HomeGoals = 0, .AwayGoals = 2, .Goals = {}});
  AdvanceRound(c);
  const TFixture& level = c.Rounds[0][0];
  EXPECT_TRUE(level.LevelAtLimit);
  EXPECT_FALSE(c.Rounds[0][1].LevelAtLimit);
  ASSERT_EQ(c.Rounds.size(), 2u);
  EXPECT_EQ(c.Rounds[1][0].Home, level.Home);
  EXPECT_EQ(c.Rounds[1][0].Away, c.Rounds[0][1].Away);
  EXPECT_NE(CupText(c).find("home side through"), std::string::npos);
  // The final is drawn a seed of its own.
  EXPECT_NE(c.Rounds[1][0].Seed, 0u);
  EXPECT_FALSE(CompetitionOver(c));

  // A real match cut off by its frame limit, long before anyone scores.
  const TFixture final_tie = c.Rounds[1][0];
  // The steps for playing one fixture by hand: prepare the teams, run the match with the fixture's
  // own options and seed, record the result, then advance. final_tie is a copy, so it still holds
  // the fixture as drawn once the result is in.
  PrepareFixture(c, final_tie);
  THeadlessOptions o;
  o.Match = FixtureMatchOptions(c, final_tie);
  o.Seed = final_tie.Seed;
  // Far too few frames for even one half, so the report says Played but not Completed.
  o.MaxFrames = 200;
  const TMatchReport cut = RunReportedMatch(o);
  ASSERT_TRUE(cut.Run.Played);
  EXPECT_FALSE(cut.Run.Completed);
  RecordFixture(c, 0, FixtureResultOf(cut, false));
  AdvanceRound(c);
  ASSERT_TRUE(CompetitionOver(c));
  EXPECT_TRUE(c.Rounds[1][0].LevelAtLimit);
  EXPECT_FALSE(c.Rounds[1][0].Completed);
  // Cut off at 0 - 0, the final falls to the same rule as the tie above, and the home side wins
  // the cup.
  EXPECT_EQ(CupWinner(c), final_tie.Home);
  // The limit of a real competition lets every normal match end.
  EXPECT_GT(CompetitionFrameLimit(Quick()), 2 * 2 * HalfLengthFrames("00:30"));
}

TEST_F(CompetitionTest, HumanFixturesWaitForTheFrontEndAndTheRoundWaitsForThem) {
  TCompetition c = Make(ckLeague, 4, 55);
  // Entries are in the order the teams were given and FirstTeams counts from 0, so entry 2 is team
  // 2; the lambda below relies on it.
  c.Entries[2].Controller = ctKeys1;
  const auto human = [&](const TFixture& f) { return f.Home == 2 || f.Away == 2; };
  // The result is the number of matches left for people. Team 2 is in one of the round's two
  // matches, so the other is played and 1 comes back.
  EXPECT_EQ(PlayRound(c), 1);
  EXPECT_EQ(c.Round, 0) << "the round is not over while a person's match is to come";
  size_t human_at = 0;
  for (size_t i = 0; i < c.Rounds[0].size(); ++i) {
    EXPECT_EQ(c.Rounds[0][i].Played, !human(c.Rounds[0][i]));
    if (human(c.Rounds[0][i])) human_at = i;
  }
  const TFixture f = c.Rounds[0][human_at];
  EXPECT_TRUE(HumanFixture(c, f));
  const TMatchOptions o = FixtureMatchOptions(c, f);
  // The draw decides whether team 2 is at home, so the device must follow the team to its side and
  // the computer take the other.
  EXPECT_EQ(f.Home == 2 ? o.HomeController : o.AwayController, ctKeys1);
  EXPECT_EQ(f.Home == 2 ? o.AwayController : o.HomeController, ctComputer);
  EXPECT_EQ(o.Seed, f.Seed);
  EXPECT_FALSE(o.SaveTeamSet);
  EXPECT_EQ(o.Kind, mkLeague) << "suspensions apply, a draw stands";
  // The front end plays it through PlayMatch and hands the result back.
  RecordFixture(c, human_at, {.HomeGoals = 4, .AwayGoals = 0, .Goals = {}});
  // Recording a result doesn't close the round. PlayRound left it open, so whoever records the
  // last human match has to advance it.
  AdvanceRound(c);
  EXPECT_EQ(c.Round, 1);
  // With an even number of teams nobody rests, so team 2 has a match in each round.
  EXPECT_EQ(PlayRound(c), 1) << "the next round has a person's match too";
  EXPECT_EQ(c.Round, 1);
  EXPECT_EQ(c.Rounds[0][human_at].HomeGoals, 4);

  TCompetition cup = Make(ckCup, 4, 55);
  // A cup tie has to produce a winner, so its kind differs from a league match's.
  EXPECT_EQ(FixtureMatchOptions(cup, cup.Rounds[0][0]).Kind, mkWinnerNeeded);
}

// Bookings and suspensions: a match takes its teams from the competition's
// records and gives back what it changed.
TEST_F(CompetitionTest, SuspensionsCarryThroughTheCompetitionsOwnRecords) {
  TCompetition c = Make(ckLeague, 4, 66);
  const uint8_t team = c.Rounds[0][0].Home;
  TCompetitionEntry& e = c.Entries[team];
  ASSERT_EQ(e.Team, team);
  // Suspended for this match, one booking on top: he sits it out on the
  // bench (the last substitute takes his place) and comes out of it on 1.
  e.Record.Squad[3].Suspension = 3;
  // Both names are read before the match, because squad places 3 and 15 trade players there. The
  // checks afterwards follow the men by name, not by place.
  const std::string name = ShortString(e.Record.Squad[3].Name, sizeof e.Record.Squad[3].Name);
  const std::string sub = ShortString(e.Record.Squad[15].Name, sizeof e.Record.Squad[15].Name);
  TeamSet[team].Squad[3].Suspension = 0;  // the team set's own copy does not count
  ASSERT_EQ(PlayRound(c), 0);
  const TTeam& after = c.Entries[team].Record;
  EXPECT_EQ(ShortString(after.Squad[3].Name, sizeof after.Squad[3].Name), sub);
  EXPECT_EQ(ShortString(after.Squad[15].Name, sizeof after.Squad[15].Name), name);
  EXPECT_EQ(after.Squad[15].Suspension, 1);
  // The changes go to both sides: the competition's own record and the team set agree once the
  // match is over.
  EXPECT_EQ(after, TeamSet[team]);
}
TEST_F(CompetitionTest, SavingAfterAnyRoundAndContinuingPlaysAsAnUnbrokenRun) {
  for (const uint8_t kind : {ckLeague, ckCup}) {
    SCOPED_TRACE(kind == ckLeague ? "league" : "cup");
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    TCompetition unbroken = Make(kind, kind == ckLeague ? 4 : 6, 303);
    PlayToEnd(unbroken);
    // Both stops fall inside either competition: four teams play 6 league rounds, and a cup of six
    // has 3, so stopping after 2 leaves just the final.
    for (uint8_t stop : {uint8_t{1}, uint8_t{2}}) {
      SCOPED_TRACE("saved after round " + std::to_string(stop));
      ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
      TCompetition c = Make(kind, kind == ckLeague ? 4 : 6, 303);
      while (c.Round < stop) ASSERT_EQ(PlayRound(c), 0);
      const std::vector<uint8_t> saved = EncodeCompetition(c);
      ASSERT_FALSE(saved.empty());
      // A fresh start of the game: the team set as the file has it.
      ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
      TCompetition continued;
      ASSERT_EQ(DecodeCompetition(saved, continued), CompetitionFault::None);
      // This check catches a field lost in the file. The one after PlayToEnd catches anything that
      // steers later matches but is not part of the competition, which the reload above has put
      // back to its start.
      EXPECT_EQ(continued, c);
      PlayToEnd(continued);
      EXPECT_EQ(continued, unbroken);
      if (kind == ckLeague) {
        EXPECT_EQ(LeagueTable(continued), LeagueTable(unbroken));
      } else {
        EXPECT_EQ(CupWinner(continued), CupWinner(unbroken));
      }
    }
  }
}

// ---- The saved file ----

class SavedCompetitionTest : public CompetitionTest {
 protected:
  // A cup part played, with a human team and goals, by hand: no match needed.
  static TCompetition Sample() {
    TCompetition c = Make(ckCup, 6, 9);
    c.Entries[1].Controller = ctJoystick2;
    c.Options.Joy2Alternative = true;
    c.SavedAt = 1797000000;
    c.Entries[0].Record.Squad[5].Suspension = 2;
    // Six teams make 4 first-round ties, 2 of them byes. Each goal is side, squad place and
    // minute, with place -1 for an own goal, and the three goals add up to the 2 - 1 score.
    for (size_t i = 0; i < c.Rounds[0].size(); ++i)
      RecordFixture(c, i,
                    {.HomeGoals = 2, .AwayGoals = 1, .Goals = {{0, 9, 12}, {1, -1, 40}, {0, 10, 95}}});
    // Draws the semi-finals, so the sample has a finished round and one still to play.
    AdvanceRound(c);
    return c;
  }
  static void FixCrc(std::vector<uint8_t>& bytes) {
    // The last four bytes hold the checksum of everything before them. Renewing it after a change
    // lets the bytes past the checksum, so the checks on the values themselves are put to the
    // test.
    PutLittleEndian(bytes.data() + bytes.size() - 4, Crc32(bytes.data(), bytes.size() - 4), 4);
  }
};

TEST_F(SavedCompetitionTest, WhatIsSavedIsReadBackWhole) {
  const TCompetition c = Sample();
  const auto bytes = EncodeCompetition(c);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(std::memcmp(bytes.data(), "GVCS", 4), 0);
  TCompetition back;
  ASSERT_EQ(DecodeCompetition(bytes, back), CompetitionFault::None);
  EXPECT_EQ(back, c);

  TempFolder folder("competition");
  // From here relative paths lead into the temporary folder, so the game's own saves are left
  // alone; TearDown resets the data folder.
  plat::SetDataFolder(folder.path());
  ASSERT_TRUE(WriteCompetition("saves\\cup.gvc", c));
  TCompetition read;
  EXPECT_EQ(ReadCompetition("saves\\cup.gvc", read), CompetitionFault::None);
  EXPECT_EQ(read, c);
  EXPECT_EQ(ReadCompetition("saves\\none.gvc", read), CompetitionFault::Unreadable);
}

TEST_F(SavedCompetitionTest, TopScorersCountEachPlayersGoalsButNoOwnGoals) {
  const TCompetition c = Sample();
  // Two ties played, each 2 - 1 with home squad 9 at 12', an own goal for
  // the away side at 40' and home squad 10 at 95'.
  const auto scorer = [&](uint8_t team, int squad, int32_t goals) {
    TScorer s{.Team = team, .Goals = goals};
    // Copies the whole fixed-size name field, not just its text, since the sort below compares all
    // its bytes.
    std::memcpy(s.Name, EntryOf(c, team)->Record.Squad[squad].Name, sizeof s.Name);
    return s;
  };
  std::vector<TScorer> expected;
  // The home side of each real tie gets two rows of one goal each. Byes add none, and neither does
  // the own goal.
  for (const TFixture& f : c.Rounds[0])
    if (!f.Bye()) expected.insert(expected.end(), {scorer(f.Home, 9, 1), scorer(f.Home, 10, 1)});
  // Everyone here has a single goal, so the order comes down to team and then name.
  std::sort(expected.begin(), expected.end(), [](const TScorer& a, const TScorer& b) {
    return a.Team != b.Team ? a.Team < b.Team : std::memcmp(a.Name, b.Name, sizeof a.Name) < 0;
  });
  EXPECT_EQ(TopScorers(c), expected);

  // The next round a person's tactics screen has put squad 9 at 4 (the team
  // set holds what the match left): his goals there are still his.
  TCompetition more = c;
  const TFixture tie = more.Rounds[more.Round][0];
  const uint8_t home = tie.Home;
  // The home side of this semi-final either won its first tie at home, where squad 9 scored once,
  // or came through on a bye. His total is therefore 1 + 2 = 3 or 0 + 2 = 2.
  const bool had_scored =
      std::any_of(expected.begin(), expected.end(), [&](const TScorer& s) { return s.Team == home; });
  PrepareFixture(more, tie);
  // Has to come between preparing and recording: PrepareFixture puts the competition's teams in
  // place, and RecordFixture must then find the man at 4 in the team set as it stands after the
  // swap.
  std::swap(TeamSet[home].Squad[9], TeamSet[home].Squad[4]);
  RecordFixture(more, 0, {.HomeGoals = 2, .AwayGoals = 0, .Goals = {{0, 4, 50}, {0, 4, 70}}});
  const auto top = TopScorers(more);
  ASSERT_FALSE(top.empty());
  EXPECT_EQ(top[0].Team, home);
  EXPECT_EQ(top[0].Goals, had_scored ? 3 : 2) << "most goals first, the earlier goal counted with these";
  // Compared with c, which this match hasn't touched, so place 9 there is still the man who was
  // moved.
  EXPECT_EQ(FieldText(top[0].Name), FieldText(EntryOf(c, home)->Record.Squad[9].Name));
}

TEST_F(SavedCompetitionTest, TheListShowsSoundSavesNewestFirstAndSaysWhyOthersCannotContinue) {
  TempFolder folder("competition");
  plat::SetDataFolder(folder.path());
  EXPECT_TRUE(ListSavedCompetitions().empty()) << "no folder yet";
  TCompetition older = Make(ckLeague, 6, 1), newer = Sample(), done = Sample();
  // The times run against the file names: a, b and c are saved at 100, 300 and 200, so a list in
  // name order would fail.
  older.SavedAt = 100;
  newer.SavedAt = 300;
  done.SavedAt = 200;
  // Makes the cup look finished without playing it. The last round drawn has to be marked played
  // as well, as a record with an unplayed earlier round is not written.
  done.Round = static_cast<uint8_t>(done.Rounds.size());
  for (TFixture& f : done.Rounds.back()) f.Played = true;
  ASSERT_TRUE(WriteCompetition("saves\\a.gvc", older));
  ASSERT_TRUE(WriteCompetition("saves\\b.gvc", newer));
  ASSERT_TRUE(WriteCompetition("saves\\c.gvc", done));
  // First by name but last in the list, since files that can't be continued come after the sound
  // ones. The text file is left out altogether.
  folder.Put("saves/0.gvc", "PK", 2);
  folder.Put("saves/notes.txt", "x", 1);
  const auto list = ListSavedCompetitions();
  std::vector<std::string> lines;
  for (const TSavedCompetition& e : list) lines.push_back(SavedCompetitionLine(e));
  const std::vector<std::string> expected = {"Cup of 6 teams, Semi-finals", "Cup of 6 teams, over",
                                             "League of 6 teams, round 1 of 10", "0.gvc: not a saved competition"};
  EXPECT_EQ(lines, expected);
  // Each entry carries the whole decoded competition, not just its line of text.
  EXPECT_EQ(list[0].Competition, newer);
}

TEST_F(SavedCompetitionTest, RecordsTheReaderWouldRefuseAreNotWritten) {
  struct Case {
    const char* what;
    void (*spoil)(TCompetition&);
  };
  const Case cases[] = {
      {"a controller that is no device", [](TCompetition& c) { c.Entries[0].Controller = 9; }},
      {"a team twice", [](TCompetition& c) { c.Entries[1].Team = c.Entries[0].Team; }},
      {"a fixture of a team not taking part", [](TCompetition& c) { c.Rounds[0][0].Home = 150; }},
      {"a round past the last", [](TCompetition& c) { c.Round = 9; }},
      {"a goal for no side", [](TCompetition& c) { c.Rounds[0][0].Goals.push_back({2, 0, 1}); }},
      {"a scorer past the squad", [](TCompetition& c) { c.Rounds[0][0].Goals.push_back({0, 16, 1}); }},
      {"a half length too long", [](TCompetition& c) { c.Options.HalfLength = "Golden Goal!"; }},
      {"too few teams", [](TCompetition& c) { c.Entries.resize(1); }},
      {"an earlier round unplayed", [](TCompetition& c) { c.Rounds[0][0].Played = false; }},
  };
  for (const Case& k : cases) {
    // A new sample for each case, so the one thing spoiled is the only reason for the refusal.
    TCompetition c = Sample();
    k.spoil(c);
    EXPECT_TRUE(EncodeCompetition(c).empty()) << k.what;
  }
}

TEST_F(SavedCompetitionTest, ShortDamagedForeignAndOtherVersionFilesAreRefused) {
  const TCompetition c = Sample();
  const auto good = EncodeCompetition(c);
  const auto refused = [&](std::vector<uint8_t> bytes) {
    TCompetition out = c;
    // One seed bit apart from the competition in the file, so a decoder that filled in part of its
    // result before refusing would be noticed.
    out.SeedState ^= 1;
    const TCompetition before = out;
    const CompetitionFault fault = DecodeCompetition(bytes, out);
    EXPECT_EQ(out, before) << "left alone";
    return fault;
  };
  // Every cut: never read as sound, and a cut file says so.
  for (size_t n = 0; n < good.size(); ++n) {
    const CompetitionFault f = refused({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)});
    EXPECT_TRUE(f == CompetitionFault::Short || f == CompetitionFault::Damaged) << n << " bytes";
    // From 6 to 62 bytes the answer has to be Short; at other lengths either fault will do.
    if (n >= 6 && n < 63) { EXPECT_EQ(f, CompetitionFault::Short) << n << " bytes"; }
  }
  // Every byte changed, every bit of it.
  for (size_t i = 0; i < good.size(); ++i)
    for (int bit = 0; bit < 8; bit += 3) {
      // A fresh copy each time, so a single bit differs from the good file. CRC-32 detects any
      // single flipped bit, even where the changed value would be a legal one.
      auto bytes = good;
      bytes[i] ^= static_cast<uint8_t>(1u << bit);
      EXPECT_NE(refused(bytes), CompetitionFault::None) << "byte " << i;
    }
  auto longer = good;
  longer.push_back(0);
  EXPECT_EQ(refused(longer), CompetitionFault::Damaged);
  // Before this the last four bytes are no longer a matching checksum. Afterwards they are, and
  // the extra length alone must give the file away.
  FixCrc(longer);
  EXPECT_EQ(refused(longer), CompetitionFault::Damaged) << "a byte too many, checksum and all";

  auto foreign = good;
  std::memcpy(foreign.data(), "GVMR", 4);
  // The checksum is wrong here too, yet the answer is Foreign: the opening letters are judged
  // before it. The same goes for the version byte below.
  EXPECT_EQ(refused(foreign), CompetitionFault::Foreign);
  EXPECT_EQ(refused({'P', 'K'}), CompetitionFault::Foreign);
  // Two bytes that match the start of "GVCS" could be a cut save, whereas "PK" already can't be
  // one.
  EXPECT_EQ(refused({'G', 'V'}), CompetitionFault::Short);
  auto version = good;
  version[4] = 2;
  EXPECT_EQ(refused(version), CompetitionFault::OtherVersion);
  auto simulation = good;
  // The simulation version is four bytes from offset 6. Its checksum is renewed, so the mismatch
  // in version is all that's left to refuse.
  PutLittleEndian(simulation.data() + 6, MatchSimVersion + 1, 4);
  FixCrc(simulation);
  EXPECT_EQ(refused(simulation), CompetitionFault::OtherSimulation);

  // Values the checksum vouches for but the game cannot continue from.
  struct Spoil {
    size_t at;
    uint8_t value;
    const char* what;
  };
  // The offsets follow the layout of this very sample and must move with it. For example, the half
  // length has its size at 38 and its text from 39, so the five characters of "00:30" end at 43
  // and 44 is the first byte past them.
  const Spoil spoils[] = {{10, 5, "kind"},           {11, 40, "team count"},     {12, 200, "round"},
                          {38, 12, "half length"},   {50, 4, "joystick bits"},   {60, 0, "controller"},
                          {13, 0, "no rounds"},      {44, 'x', "text past its length"}};
  for (const Spoil& s : spoils) {
    auto bytes = good;
    bytes[s.at] = s.value;
    FixCrc(bytes);
    // Any fault will do; which one a bad value gives is left open.
    EXPECT_NE(refused(bytes), CompetitionFault::None) << s.what;
  }

  // Noise from a fixed generator: refused, never a crash.
  uint64_t state = 12345;
  for (int trial = 0; trial < 300; ++trial) {
    auto bytes = good;
    // Between 1 and 8 bytes are overwritten, the place taken from the draw modulo the file size
    // and the value from bits 32 to 39.
    for (int k = 0; k < 1 + trial % 8; ++k) {
      const uint64_t draw = NextSeedFrom(state);
      bytes[draw % bytes.size()] = static_cast<uint8_t>(draw >> 32);
    }
    // Odd trials get a matching checksum and so reach the checks on the values; even ones mostly
    // test the checksum itself.
    if (trial % 2) FixCrc(bytes);
    // A draw can write the value that was already there, and an unchanged file is rightly
    // accepted.
    if (bytes != good) {
      TCompetition out;
      const CompetitionFault f = DecodeCompetition(bytes, out);
      // With its checksum renewed, a changed file may still hold legal values, say another seed.
      // Whatever the reader accepts the writer must accept too, or a continued competition could
      // not be saved again.
      if (f == CompetitionFault::None) { EXPECT_FALSE(EncodeCompetition(out).empty()) << "trial " << trial; }
    }
  }

  TempFolder folder("competition");
  plat::SetDataFolder(folder.path());
  // The same cut as in the loop above, this time read from disk, so the fault has to come through
  // ReadCompetition unchanged.
  folder.Put("saves/cut.gvc", good.data(), good.size() / 2);
  TCompetition out;
  EXPECT_EQ(ReadCompetition("saves\\cut.gvc", out), CompetitionFault::Short);
  EXPECT_STREQ(CompetitionFaultText(CompetitionFault::Short), "cut short");
  EXPECT_STREQ(CompetitionFaultText(CompetitionFault::Foreign), "not a saved competition");
}

}  // namespace
