// Match set-up: referee, pitch, wind, skill, half length, tactics names,
// joystick buttons, suspensions and kits, and PlayMatch's order of steps.
#include <cmath>
#include <cstring>

#include "engine3d/Kits.h"
#include "input/Controls.h"
#include "match/Headless.h"
#include "sim/Referee.h"
#include "tests/match/MatchFixture.h"
#include "tests/shell/TempFolder.h"

namespace {

using MatchSetupTest = MatchTest;

// The expected Keep fits Ctrl plus half of what Speed lacks to 100, with that addition capped at
// 15. Ctrl 60 with Speed 80 gives 60 + 10 = 70, while Ctrl 100 with Speed 0 would add 50 but gets
// only 15, so 115.
TEST_F(MatchSetupTest, RefereeIsCopiedWithItsStrictnessCapped) {
  struct Case {
    uint8_t ctrl, speed, expected;
  } cases[] = {{100, 0, 115}, {60, 80, 70}, {50, 100, 50}, {90, 70, 105}, {100, 70, 115}};
  for (const Case& c : cases) {
    Referees.Squad[3].Ctrl = c.ctrl;
    Referees.Squad[3].Speed = c.speed;
    ChooseReferee(3);
    EXPECT_EQ(MatchReferee.Keep, c.expected) << int(c.ctrl) << " " << int(c.speed);
    // The card chance and reach are what the foul rules read.
    EXPECT_EQ(int{CardRate}, int{c.speed});
    EXPECT_EQ(int{CardReach}, int{c.expected});
    EXPECT_EQ(std::memcmp(MatchReferee.Name, Referees.Squad[3].Name, sizeof MatchReferee.Name), 0);
  }
}

TEST_F(MatchSetupTest, RandomRefereeAndPitchAreEvenlyDrawn) {
  // One letter per referee lets a draw be recognised later from the copied name alone. The text
  // starts at Name[1], so 'A' + i read back there gives the index i.
  for (int i = 0; i < 16; ++i)
    SetShortString(Referees.Squad[i].Name, 16, std::string(1, static_cast<char>('A' + i)));
  int referees[16] = {}, pitches[5] = {};
  for (int n = 0; n < 3200; ++n) {
    // The table's indices run from 0 to 15, so 16, one past the last, asks for a random referee.
    // ChoosePitch(5) does the same for pitches 1 to 4.
    ChooseReferee(16);
    referees[MatchReferee.Name[1] - 'A'] += 1;
    ChoosePitch(5);
    pitches[PitchType] += 1;
  }
  // 3200 draws over 16 referees average 200 each with a spread of about 14, so a margin of 70
  // hardly ever fails by chance. Over four pitches the average is 800 with a spread of about 24,
  // hence 150.
  for (int r : referees) EXPECT_NEAR(r, 200, 70);
  for (int p = 1; p <= 4; ++p) EXPECT_NEAR(pitches[p], 800, 150) << p;
  ChooseReferee(-1);  // a damaged option draws too, never reads outside the table
}

TEST_F(MatchSetupTest, PitchSurfacesSetBounceAndRoll) {
  // Pitches are numbered from 1, so row 0 is only a filler that keeps the index equal to the pitch
  // number.
  const int32_t expected[5][2] = {{}, {320, 1005}, {384, 1008}, {512, 1006}, {640, 1007}};
  for (int p = 1; p <= 4; ++p) {
    ChoosePitch(p);
    EXPECT_EQ(PitchType, p);
    EXPECT_EQ(BounceFactor, expected[p][0]);
    EXPECT_EQ(RollFactor, expected[p][1]);
  }
}

TEST_F(MatchSetupTest, WindIsDrawnToItsStrength) {
  ChooseWind(1);
  EXPECT_EQ(WindX, 0);
  EXPECT_EQ(WindY, 0);
  // This has to come before the windy draws below, since the list keeps the calls made so far.
  EXPECT_TRUE(PartCalls().empty()) << "no wind leaves the flags still";
  for (int n = 0; n < 200; ++n) {
    for (int option : {2, 3}) {
      const int32_t w = (option - 1) * 10;
      ChooseWind(option);
      EXPECT_LE(std::abs(WindX), w);
      EXPECT_LE(std::abs(WindY), w);
      // Neither part exceeds w, yet the whole wind is at least w strong. For option 2, w is 10:
      // (8, 6) just qualifies with 64 + 36 = 100, and (5, 5) would be too weak.
      EXPECT_GE(WindX * WindX + WindY * WindY, w * w);
      EXPECT_EQ(shown.sway[0], 6 * WindX);
      EXPECT_EQ(shown.sway[1], 6 * WindY);
    }
    ChooseWind(4);
    EXPECT_LE(std::abs(WindX), 23);
    EXPECT_LE(std::abs(WindY), 23);
    EXPECT_GE(WindX * WindX + WindY * WindY, 16);
  }
}

TEST_F(MatchSetupTest, ComputerSkillRowsGoIntoBothControls) {
  const TSkillRow rows[5] = {{}, {30, 8, 7, 89}, {50, 5, 5, 94}, {70, 2, 3, 99}, {90, 1, 2, 103}};
  for (int s = 1; s <= 4; ++s) {
    ApplyComputerSkill(s);
    for (const TControl& c : Controls) {
      EXPECT_EQ(c.ClaimPercent, rows[s].ClaimPercent);
      EXPECT_EQ(c.ReactionLag, rows[s].ReactionLag);
      EXPECT_EQ(c.DribbleDamping, rows[s].DribbleDamping);
      EXPECT_EQ(c.SkillFactor, rows[s].SkillFactor);
    }
  }
}

// The clock runs at 60 frames a second and a half unit is 30 seconds: "05:30" is 330 seconds, so
// 19800 frames and 11 units. "Golden Goal" is no time at all and gets five minutes a half, with
// the clock at zero.
TEST_F(MatchSetupTest, HalfLengthTextGivesClockAndFrames) {
  struct Case {
    const char* text;
    const char* clock;
    int32_t half_frames, half_units;
    bool golden;
  } cases[] = {
      {"01:00", "01.00", 3600, 2, false},        {"00:30", "00.30", 1800, 1, false},
      {"05:30", "05.30", 19800, 11, false},      {"10:00", "10.00", 36000, 20, false},
      {"Golden Goal", "00.00", 18000, 10, true},
  };
  for (const Case& c : cases) {
    SetHalfLength(c.text);
    EXPECT_STREQ(HalfLengthText, c.text);
    EXPECT_STREQ(ClockText, c.clock) << c.text;
    EXPECT_EQ(HalfFrames, c.half_frames) << c.text;
    EXPECT_EQ(MatchFrames, 2 * c.half_frames) << c.text;
    EXPECT_EQ(HalfUnits, c.half_units) << c.text;
    EXPECT_EQ(GoldenGoal, c.golden) << c.text;
  }
  // Taken literally this is some 360 thousand million frames a half, far more than 32 bits hold.
  // An overflow could turn the count negative or zero, so only its sign is checked.
  SetHalfLength("99999999:99");  // nonsense stays in range
  EXPECT_GT(MatchFrames, 0);
}

// Two points or more serve a match and lose 2; fewer stay as they are. The new bookings are added
// afterwards: 3 with none becomes 1, while 1 with one booking becomes 2. Bookings must end at
// zero, or the next call would count them again.
TEST_F(MatchSetupTest, SuspensionsAreServedAndBookingsAdded) {
  struct Case {
    uint8_t points, bookings, after;
  } cases[] = {{2, 0, 0}, {2, 1, 1}, {0, 2, 2}, {3, 0, 1}, {1, 1, 2}, {0, 0, 0}};
  TTeam team{};
  for (const Case& c : cases) {
    team.Squad[5].Suspension = c.points;
    team.Squad[5].Bookings = c.bookings;
    ApplySuspensions(team);
    EXPECT_EQ(team.Squad[5].Suspension, c.after) << int(c.points) << " " << int(c.bookings);
    EXPECT_EQ(team.Squad[5].Bookings, 0);
  }
}

TEST_F(MatchSetupTest, KitPairsExchangeAndBack) {
  TTeam team{};
  // Ten different values, so a field exchanged with the wrong partner shows up at once.
  team.Kit1Shirt = 1, team.Kit2Shirt = 2, team.Kit1Second = 3, team.Kit2Second = 4;
  team.Kit1PatternColour = 5, team.Kit2PatternColour = 6, team.Kit1Fourth = 7, team.Kit2Fourth = 8;
  team.Kit1Pattern = 9, team.Kit2Pattern = 10;
  const TTeam before = team;
  ExchangeKitPairs(team);
  EXPECT_EQ(team.Kit1Shirt, 2);
  EXPECT_EQ(team.Kit2Second, 3);
  EXPECT_EQ(team.Kit1PatternColour, 6);
  EXPECT_EQ(team.Kit2Fourth, 7);
  EXPECT_EQ(team.Kit1Pattern, 10);
  ExchangeKitPairs(team);
  // Comparing the whole record also proves that the exchange leaves no change in fields outside
  // the kit pairs.
  EXPECT_EQ(std::memcmp(&team, &before, sizeof team), 0);
}

TEST_F(MatchSetupTest, JoystickButtonLayoutsFollowTheFlags) {
  struct Case {
    bool joy1, joy2;
    uint8_t kick1, kick2;
  } cases[] = {{true, false, 2, 1}, {false, true, 1, 2}, {true, true, 2, 2}, {false, false, 1, 1}};
  // Joysticks are numbered from 1 here but stored from 0, so joystick 1 answers 3 and lands in
  // JoystickSettings[0], which the check below reads as 3 + id.
  shown.joystick_rotation = [](int32_t joystick) { return static_cast<uint8_t>(joystick == 1 ? 3 : 4); };
  for (const Case& c : cases) {
    ApplyJoystickButtons(c.joy1, c.joy2);
    for (int id = 0; id < 2; ++id) {
      const TJoystickSettings& s = JoystickSettings[id];
      const uint8_t kick = id == 0 ? c.kick1 : c.kick2;
      EXPECT_EQ(s.KickButtons, kick) << c.joy1 << c.joy2 << " joystick " << id + 1;
      // Kick and pass share buttons 1 and 2, so whichever one kicks, 3 minus it passes.
      EXPECT_EQ(s.PassButtons, 3 - kick) << c.joy1 << c.joy2 << " joystick " << id + 1;
      EXPECT_EQ(s.Rotation, 3 + id) << "the options' rotation of joystick " << id + 1;
    }
  }
  // The settings are global and outlive this test, so they are put back to their defaults for the
  // tests that follow.
  for (TJoystickSettings& s : JoystickSettings) s = TJoystickSettings{};
}

TEST_F(MatchSetupTest, TacticsNamesMustNameAFileInTheTacticsFolder) {
  TempFolder folder{"names"};
  plat::SetDataFolder(folder.path());
  folder.Put("tactics/mine.tac", "x", 1);
  folder.Put("tactics/default.tac", "x", 1);
  // This file really exists, so "../sys/cpu433" falls back because it is a path, not because
  // nothing is found there.
  folder.Put("sys/cpu433.tac", "x", 1);
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {{"mine", "mine"},
               {"*mine", "mine"},
               {"MINE", "MINE"},
               {"gone", "default"},
               {"../sys/cpu433", "default"},
               {"..\\tactics\\mine", "default"},
               {"", "default"},
               {"*433", "default"}};
  for (const Case& c : cases) {
    TTeam team{};
    SetShortString(team.Tactics, sizeof team.Tactics, c.name);
    CheckTacticsName(team);
    EXPECT_EQ(ShortString(team.Tactics, sizeof team.Tactics), c.expected) << c.name;
  }
  // Once 433.tac exists it is preferred to default as the fallback. Above, "*433" ended at default
  // only because this file was not there yet.
  folder.Put("tactics/433.tac", "x", 1);
  TTeam team{};
  SetShortString(team.Tactics, sizeof team.Tactics, "../../etc/passwd");
  CheckTacticsName(team);
  EXPECT_EQ(ShortString(team.Tactics, sizeof team.Tactics), "433");
}

// ---- PlayMatch as a whole, with a recording presentation ----

int FramesToRun = 0;
int FramesRun = 0;

// Runs PlayMatch with hooks in place of the presentation. The frame hook ends the match after
// FramesToRun frames, and the kit hook swaps the away kit in MatchTeams, which lets a test see
// whether the swap leaks into TeamSet.
class PlayMatchTest : public MatchSetupTest {
 protected:
  void SetUp() override {
    MatchSetupTest::SetUp();
    FramesRun = 0;
    FramesToRun = 10;
    shown.frame_end = [] {
      if (++FramesRun >= FramesToRun) QuitMatch = true;
    };
    shown.paint_kits = [] {
      ExchangeKitPairs(MatchTeams[1]);  // the away side changes
      return true;
    };
  }
  // The data tree in a temporary folder, where the team set is written.
  TempFolder folder{"playmatch"};
  // Must be called before PlayMatch in a test that saves, so that the team set is written to the
  // temporary folder.
  void SaveIntoTemporaryTree() {
    folder.PutGameFolder("tactics");
    folder.PutGameFolder("sys");
    plat::SetDataFolder(folder.path());
    TeamSetFile = "Team Data\\default.tdt";
  }
};

TEST_F(PlayMatchTest, TakesItsStepsInOrderAndWritesTheTeamsBack) {
  SaveIntoTemporaryTree();
  TeamSet[3].Squad[4].Suspension = 2;
  TeamSet[3].Squad[6].Speed = 10;  // tired from the last match
  const TTeam away_before = TeamSet[5];
  TMatchOptions o = Options(3, 5);
  o.Kind = mkWinnerNeeded;
  o.HomeController = ctKeys1;
  o.Pitch = 2;
  o.Wind = 3;
  o.Referee = 4;
  o.Skill = 2;
  o.SaveTeamSet = true;
  // The nines are values the match cannot leave by accident, so the checks below prove that each
  // field was filled in.
  TMatchResult result{9, 9, 9, 9, false};
  ASSERT_TRUE(PlayMatch(o, result));
  const std::vector<std::string> expected = {
      "referee",    "markers",  "keys",         "flags",       "team-screen-0", "kits",       "colours",
      "score-page", "textures", "rotation", "rotation", "replay-reset", "crowd-start", "highlights", "close-menu",
      "crowd-stop"};
  // The score page may be painted several times, so only its first call is kept. Other repeats
  // stay, such as the two "rotation" calls, one for each joystick.
  std::vector<std::string> calls;
  for (const auto& c : PartCalls())
    if (c != "score-page" || std::find(calls.begin(), calls.end(), "score-page") == calls.end())
      calls.push_back(c);
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(FramesRun, 10);
  EXPECT_EQ(result.HomeGoals, 0);
  EXPECT_EQ(result.AwayGoals, 0);
  EXPECT_EQ(result.Home, 3);
  EXPECT_EQ(result.Away, 5);
  EXPECT_TRUE(result.TeamSetSaved);
  // Written back: the suspension served, speeds rested, the away kit restored.
  EXPECT_EQ(TeamSet[3].Squad[4].Suspension, 0);
  EXPECT_EQ(TeamSet[3].Squad[6].Speed, TeamSet[3].Squad[6].BaseSpeed);
  EXPECT_EQ(TeamSet[5].Kit1Shirt, away_before.Kit1Shirt);
  EXPECT_EQ(TeamSet[5].Kit2Pattern, away_before.Kit2Pattern);
  // The file holds what the team set holds.
  const TTeam written3 = TeamSet[3];
  // Loading overwrites TeamSet, which is why the copy to compare with is taken first.
  ASSERT_TRUE(LoadTeamSet(TeamSetFile));
  EXPECT_EQ(std::memcmp(&TeamSet[3], &written3, sizeof(TTeam)), 0);
  // The skill factors and play styles the match was set up with.
  EXPECT_EQ(MatchTeams[0].SkillFactor, 100);
  // 94 is the figure in the row for skill 2 of the computer skill table, while the home side,
  // played from the keys, has 100.
  EXPECT_EQ(MatchTeams[1].SkillFactor, 94);
  EXPECT_EQ(PitchType, 2);
  EXPECT_EQ(SubsLeft[0], 2);
  EXPECT_EQ(Controls[0].ControllerType, ctKeys1);
}

TEST_F(PlayMatchTest, AFailedSaveIsToldAndLogged) {
  // A folder where the file should be: nothing can be written there.
  folder.Put("Team Data/default.tdt/x", "x", 1);
  SaveIntoTemporaryTree();
  TMatchOptions o = Options(0, 1);
  o.SaveTeamSet = true;
  TMatchResult result{};
  // A failed save does not make the match count as unplayed: PlayMatch still returns true, and
  // only TeamSetSaved tells of the failure.
  ASSERT_TRUE(PlayMatch(o, result));
  EXPECT_FALSE(result.TeamSetSaved);
  EXPECT_EQ(PartCalls().back(), "banner:The team set could not be saved - is the disk full ?");
  const std::vector<uint8_t> log = folder.Get("gvdebug.txt");
  EXPECT_NE(std::string(log.begin(), log.end()).find("The team set could not be saved"), std::string::npos);
}

TEST_F(PlayMatchTest, FriendliesClearSuspensionsAndTheTeamsMustBeTwoOfTheSet) {
  FramesToRun = 5;
  // Serving a match would leave 1 of these 3 points, so the zero expected below shows that they
  // were cleared instead.
  TeamSet[0].Squad[2].Suspension = 3;
  TMatchResult result{};
  ASSERT_TRUE(PlayMatch(Options(0, 1), result));
  EXPECT_TRUE(result.TeamSetSaved) << "nothing was to be written";
  EXPECT_EQ(TeamSet[0].Squad[2].Suspension, 0);
  PartCalls().clear();
  // TeamCount is one past the last team, tried on each side in turn; the last pair is a team
  // against itself.
  for (const auto& [home, away] : {std::pair{TeamCount, 1}, std::pair{1, TeamCount}, std::pair{2, 2}}) {
    EXPECT_FALSE(PlayMatch(Options(static_cast<uint8_t>(home), static_cast<uint8_t>(away)), result))
        << home << " " << away;
  }
  EXPECT_TRUE(PartCalls().empty()) << "nothing is set up for a match that cannot be played";
}

int GoldenFrames = 0;

TEST_F(PlayMatchTest, ADrawThatNeedsAWinnerGoesOnToGoldenGoalTime) {
  GoldenFrames = 0;
  // Let the short match reach full time, then leave golden-goal time early.
  shown.frame_end = [] {
    // Frames count only once GoldenGoal is set, so normal time runs its full course. The count
    // first exceeds 300 at 301, the number expected below.
    if (GoldenGoal && ++GoldenFrames > 300) QuitMatch = true;
  };
  TMatchOptions o = Options(0, 1);
  o.Kind = mkWinnerNeeded;
  o.Referee = 0;
  o.HalfLength = "00:01";
  TMatchResult result{};
  ASSERT_TRUE(PlayMatch(o, result));
  const auto& calls = PartCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "banner:Golden goal - next goal wins !"), calls.end());
  EXPECT_TRUE(GoldenGoal);
  EXPECT_STREQ(ClockText, "00:00");
  EXPECT_EQ(GoldenFrames, 301);

  PartCalls().clear();
  ResetMatchWorld();
  // Without the hook nothing here sets QuitMatch, so the friendly has to end by itself at full
  // time.
  shown.frame_end = nullptr;
  o.Kind = mkFriendly;
  ASSERT_TRUE(PlayMatch(o, result));
  // Searching backwards from position 0 can only match at the start, so this asks whether the call
  // begins with "banner".
  for (const auto& c : PartCalls())
    EXPECT_EQ(c.rfind("banner", 0), std::string::npos) << "a friendly may end drawn";
}

}  // namespace
