// The menu screens: value stepping and the options' search rules, the
// control selection that never gives both sides one controller, the team
// markers, and whole screens driven frame by frame through the key table
// (Enter and Esc on the options, the main menu's idle return to the title),
// and the competition screens' set-up rules and a whole league through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/Counter.h"
#include "data/TeamSet.h"
#include "frontend/CompetitionScreens.h"
#include "frontend/MenuScreens.h"
#include "frontend/Options.h"
#include "graphics/Display.h"
#include "graphics/FrameClock.h"
#include "input/Control.h"
#include "input/Keys.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Win.h"
#include "tests/graphics/DrawRecorder.h"
#include "tests/graphics/overlay_fixture.h"
#include "tests/shell/TempFolder.h"

namespace {

using plat::VK_DOWN, plat::VK_ESCAPE, plat::VK_LEFT, plat::VK_RETURN, plat::VK_RIGHT, plat::VK_UP;

// Presses keys at given frames of a menu, and lets time pass per frame.
class MenuDriver : public ShellCalls {
 public:
  std::vector<std::pair<int, int>> keys;  // frame, virtual key
  uint32_t ms_per_frame = 0;
  int frame = 0;
  void DrawMatchView(OverlayProc overlay) override {
    ASSERT_NE(overlay, nullptr) << "a menu draws itself over the scene";
    ++frame;
    for (const auto& [f, vk] : keys)
      if (f == frame) KeyState[vk] = 1;
    if (ms_per_frame) plat::Sleep(ms_per_frame);
    if (frame > 20000) throw std::runtime_error("the menu never returned");
  }
};

class MenuScreensTest : public ::testing::Test {
 protected:
  TempFolder folder{"menus"};
  MenuDriver driver;
  void SetUp() override {
    plat::EnableVirtualClock(true);
    UseCpuCounter = false;
    TicksPerMs = plat::QueryPerformanceFrequency() / 1000;
    std::filesystem::create_directories(folder.path() / "sys");
    std::filesystem::copy_file(std::filesystem::path(GV_GAME_DIR) / "sys" / "soccer.opt",
                               folder.path() / "sys" / "soccer.opt");
    plat::SetDataFolder(GV_GAME_DIR);
    ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    plat::SetDataFolder(folder.path());
    ResetMenus();
    ResetOptions();
    ASSERT_TRUE(ReadOptions());
    ResetKeyState();
    ScreenWidth = 640;
    ScreenHeight = 480;
    // Every frame drawn, so every frame reaches the driver, and no
    // waiting for the slot's end (a 60 Hz swap is taken to pace it).
    MonitorRate = 60;
    FramePeriod = int64_t{1} << 50;
    ResyncFrameClock();
    BindShellCalls(&driver);
  }
  void TearDown() override {
    BindShellCalls(nullptr);
    ResetFrameClock();
    MonitorRate = 0;
    ResetKeyState();
    ResetMenus();
    ResetOptions();
    ResetTeamData();
    plat::SetDataFolder({});
    plat::EnableVirtualClock(false);
  }
  std::vector<char> OptionsOnDisk() const {
    std::ifstream in(folder.path() / "sys" / "soccer.opt", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST(MenuValues, RightAndLeftStepOverEmptyValuesAndWrap) {
  static TMenuRow rotation = {"Joy 1 Rotation\t", "none", "90 degrees", "180 degrees", "270 degrees", ""};
  static TMenuRow single = {"Pitch Mode\t", "", "", "", "Textured", ""};
  static TMenuRow none = {"Nothing\t", "", "", "", "", ""};
  struct Case {
    TMenuRow* row;
    int16_t from, right, left;
  } cases[] = {
      {&rotation, 4, 1, 3}, {&rotation, 1, 2, 4},
      {&single, 4, 4, 4},   {&none, 2, 2, 2},  // nothing to choose: kept, no endless search
      {&rotation, 9, 1, 4},                    // a damaged value comes back into range
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextMenuValue(c.from, *c.row), c.right) << (*c.row)[0] << " from " << c.from;
    EXPECT_EQ(PreviousMenuValue(c.from, *c.row), c.left) << (*c.row)[0] << " from " << c.from;
  }
}

TEST_F(MenuScreensTest, TheControlSelectionNeverGivesBothSidesOneController) {
  ControlsState.Choice[0] = ctKeys1;
  ControlsState.Choice[1] = ctComputer;
  std::vector<int16_t> seen;
  for (int i = 0; i < 4; ++i) seen.push_back(ControlsState.Choice[0] = NextController(0));
  EXPECT_EQ(seen, (std::vector<int16_t>{ctKeys2, ctJoystick1, ctJoystick2, ctKeys1}))
      << "\"Computer\" skipped";
  ControlsState.Choice[0] = ctKeys1;
  EXPECT_EQ(PreviousController(0), ctJoystick2);
  ControlsState.Choice[1] = ctKeys2;
  ControlsState.Choice[0] = ctKeys1;
  EXPECT_EQ(NextController(0), ctJoystick1);
  ControlsState.Choice[0] = ctJoystick2;
  EXPECT_EQ(NextController(0), ctComputer) << "one side may be the computer";
}

TEST_F(MenuScreensTest, OptionRowsSearchForAValueNoOtherRowShows) {
  int16_t* c = OptionsState.Choice;
  // Sound effects alternate; the crowd's values carry a blank so both can be "On".
  c[opSoundEffects] = 1;
  c[opCrowdEffects] = 1;
  EXPECT_EQ(NextOptionValue(opSoundEffects), 2);
  c[opSoundEffects] = 2;
  EXPECT_EQ(NextOptionValue(opSoundEffects), 1);
  EXPECT_EQ(PreviousOptionValue(opSoundEffects), 1);
  // A row with one value keeps it.
  EXPECT_EQ(NextOptionValue(opPitchMode), 4);
  // Referee: 0..15, then "Random", then round again; Left the other way.
  c[opReferee] = 15;
  EXPECT_EQ(NextOptionValue(opReferee), RandomReferee);
  EXPECT_EQ(OptionValueText(opReferee, RandomReferee), "Random");
  c[opReferee] = RandomReferee;
  EXPECT_EQ(NextOptionValue(opReferee), 0);
  c[opReferee] = 0;
  EXPECT_EQ(PreviousOptionValue(opReferee), RandomReferee);
  c[opReferee] = -3;  // damaged: taken as "Random"
  EXPECT_EQ(NextOptionValue(opReferee), 0);
  // With the referee "Random", the drawn pitch and wind still read apart from it.
  c[opReferee] = RandomReferee;
  c[opPitchType] = 4;
  EXPECT_EQ(NextOptionValue(opPitchType), 5);
  c[opWind] = 3;
  EXPECT_EQ(NextOptionValue(opWind), 4);
  c[opWind] = 4;
  EXPECT_EQ(NextOptionValue(opWind), 1) << "the wind has four values";
  // Every half length and skill can be reached, forward and back.
  for (int row : {opHalfLength, opComputerSkill}) {
    const int values = row == opHalfLength ? 5 : 4;
    c[row] = 1;
    for (int v = 2; v <= values; ++v) EXPECT_EQ(c[row] = NextOptionValue(row), v) << row;
    EXPECT_EQ(NextOptionValue(row), 1) << row;
    c[row] = 1;
    EXPECT_EQ(PreviousOptionValue(row), values) << row;
  }
}

TEST_F(MenuScreensTest, ARowWhoseOnlyValueAnotherRowShowsKeepsItsValue) {
  // A referee named like the pitch mode's only value: the search gives up
  // after one pass instead of spinning.
  SetShortString(Referees.Squad[3].Name, sizeof Referees.Squad[3].Name, "Textured");
  OptionsState.Choice[opReferee] = 3;
  OptionsState.Choice[opPitchMode] = 4;
  EXPECT_EQ(NextOptionValue(opPitchMode), 4);
  EXPECT_EQ(PreviousOptionValue(opPitchMode), 4);
  // And the referee row itself steps past it freely: it has no search.
  EXPECT_EQ(NextOptionValue(opReferee), 4);
}

TEST_F(MenuScreensTest, TeamMarkersMoveAroundTheGridAndStepOverEachOther) {
  ASSERT_GE(TeamCount, 9);
  const int rows = TeamCountQuarter;
  const int16_t last = static_cast<int16_t>(TeamCount - 1);
  struct Case {
    int16_t from;
    int dx, dy;
    int16_t other, to;
  } cases[] = {
      {0, 0, 1, 5, 1},                                // down a column
      {0, 0, -1, 5, last},                            // up from the first wraps to the last
      {last, 0, 1, 5, 0},                             // down from the last to the first
      {0, 1, 0, 5, static_cast<int16_t>(rows)},       // right a column
      {0, 0, 1, 1, 2},                                // steps over the other marker
      {0, -1, 0, 5, static_cast<int16_t>(3 * rows)},  // left from the first column to the last
      {static_cast<int16_t>(3 * rows), 1, 0, 5, 0},   // right from the last column to the first
  };
  for (const Case& c : cases)
    EXPECT_EQ(MoveTeamMarker(c.from, c.dx, c.dy, c.other), c.to)
        << "from " << c.from << " by (" << c.dx << ", " << c.dy << ") past " << c.other;
  // A row the last column does not reach is passed over going right.
  if (TeamCount % rows != 0) {
    const int16_t short_row = static_cast<int16_t>(2 * rows + TeamCount % rows);
    EXPECT_EQ(MoveTeamMarker(short_row, 1, 0, 0), short_row % rows);
  }
}

TEST_F(MenuScreensTest, OptionsEnterOnlyOnExitWritesEscAppliesWithoutWriting) {
  const std::vector<char> before = OptionsOnDisk();
  // Right on "Target FPS" (row 1), Enter there does nothing, then Esc.
  driver.keys = {{3, VK_DOWN}, {5, VK_RIGHT}, {7, VK_RETURN}, {30, VK_ESCAPE}};
  OptionsState.Choice[opTargetFps] = 2;
  OptionsMenu();
  EXPECT_GE(driver.frame, 30) << "Enter on a row other than Exit left the screen";
  EXPECT_EQ(OptionsState.Choice[opTargetFps], 1);
  EXPECT_TRUE(HalfRateDrawing) << "applied at once";
  EXPECT_EQ(OptionsOnDisk(), before) << "Esc writes nothing";
  // Up to "Exit" and Enter: written.
  HalfRateDrawing = false;  // the driver's frames are not paced
  driver.frame = 0;
  driver.keys = {{3, VK_UP}, {5, VK_RETURN}};
  OptionsMenu();
  EXPECT_NE(OptionsOnDisk(), before);
  ResetOptions();
  ASSERT_TRUE(ReadOptions());
  EXPECT_EQ(OptionsState.Choice[opTargetFps], 1);
  EXPECT_EQ(OptionsState.Cursor, 9) << "the row the screen was left on";
}

TEST_F(MenuScreensTest, TheMainMenuOpensOnSingleGameWhateverRowTheFileKept) {
  MainMenuState.Cursor = 4;  // "Highlights"
  ASSERT_TRUE(WriteOptions());
  // Up from "Single Game" is "Quit"; from the kept row it would open "Replays".
  driver.keys = {{3, VK_UP}, {5, VK_RETURN}};
  RunMainMenu(nullptr);
  EXPECT_EQ(MainMenuState.Cursor, 7);
  EXPECT_LT(driver.frame, 30) << "quit at once";
}

TEST_F(MenuScreensTest, TheMainMenuGoesBackToTheTitleAfterTwentyIdleSeconds) {
  static int titles;
  titles = 0;
  driver.ms_per_frame = 1000;
  // A key at 15 s restarts the count: the title comes at 36 s, then again
  // 21 s later; then Up to "Quit" and Enter.
  driver.keys = {{15, VK_DOWN}, {70, VK_UP}, {71, VK_UP}, {73, VK_RETURN}};
  RunMainMenu([] { ++titles; });
  EXPECT_EQ(titles, 2);
}

// The team grid with the shipped names and with names as long and wide as
// a record holds, at the top of the first column and in the last: every
// name cut at a whole character short of its column's line or the border.
class TeamGridTest : public overlay_test::OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    TeamSetFile.clear();
    ResetMenus();
  }
  void TearDown() override {
    ResetMenus();
    ResetTeamData();
    OverlayTest::TearDown();
  }
};

TEST_F(TeamGridTest, LongNamesAreCutShortOfTheColumnLinesAndTheBorder) {
  const int rows = TeamCountQuarter;
  ASSERT_GE(TeamCount, 3 * rows + 2);
  const std::string widest = overlay_test::WidestText(sizeof(TTeam::Name) - 1);
  for (int t : {0, 3 * rows + 1}) SetShortString(TeamSet[t].Name, sizeof TeamSet[t].Name, widest);
  TeamsState.Choice[0] = 0;
  TeamsState.Choice[1] = static_cast<int16_t>(3 * rows + 1);
  const float w = float(ScreenWidth), h = float(ScreenHeight);
  const TPoint2 all[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  DrawFlatQuad(all, 0x2E6B2E);
  const int x0 = (ScreenWidth - 453) / 2, gh = 10 * rows + 24, y0 = (ScreenHeight - gh) / 2;
  draw_recorder::Recorder rec;
  DrawSelectTeams();
  int glyphs = 0;
  for (const draw_recorder::Quad& q : rec.Quads(rmKeyedShaded)) {
    if (q.y0 < float(y0 + 16) || q.y0 >= float(y0 + 16 + 10 * rows)) continue;
    ++glyphs;
    const int column = (int(q.x0) - x0 - 6) / 110;
    EXPECT_LT(q.x1, float(x0 + 6 + 110 * (column + 1))) << "at " << q.x0 << ", " << q.y0;
  }
  EXPECT_GT(glyphs, 0);
  // A name that fits is whole; a cut one keeps a start of its name.
  const auto texts = rec.Texts();
  for (int t = 0; t < TeamCount; ++t) {
    const int c = t / rows, r = t % rows;
    const std::string name = ShortString(TeamSet[t].Name, sizeof TeamSet[t].Name);
    const auto it = std::find_if(texts.begin(), texts.end(), [&](const draw_recorder::DrawnText& d) {
      return d.x == x0 + 24 + 110 * c && d.y == y0 + 17 + 10 * r && d.strip == 0;
    });
    ASSERT_NE(it, texts.end()) << name;
    EXPECT_FALSE(it->text.empty());
    EXPECT_EQ(name.compare(0, it->text.size(), it->text), 0) << name;
    if (TextWidth(name) <= 90) {
      EXPECT_EQ(it->text, name);
    }
  }
  accel_test::ExpectGolden("frontend/select_teams_long_names", Crop(x0 - 2, y0 - 2, 457, gh + 32), 457,
                           gh + 32);
}

}  // namespace

// ---- Competitions ----

TEST(CompetitionSetupRules, SizesDefaultsResizingAndTheTeamCycle) {
  EXPECT_EQ(CompetitionSizes(ckCup, 40), (std::vector<int32_t>{8, 16, 32}));
  EXPECT_EQ(CompetitionSizes(ckCup, 20), (std::vector<int32_t>{8, 16}));
  EXPECT_TRUE(CompetitionSizes(ckCup, 7).empty());
  EXPECT_EQ(CompetitionSizes(ckLeague, 6), (std::vector<int32_t>{4, 5, 6}));
  EXPECT_EQ(CompetitionSizes(ckLeague, 40).back(), MaxLeagueTeams);

  // Person 1 on his last single-game team; the first free teams fill the rest.
  TCompetitionSetup s = DefaultCompetitionSetup(12, ctJoystick1, 10);
  EXPECT_EQ(s.Teams, 8);
  EXPECT_EQ(s.Players[0], ctJoystick1);
  EXPECT_EQ(s.Players[1], ctNone);
  EXPECT_EQ(s.Marks, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 2, 0}));
  EXPECT_EQ(CompetitionSetupProblem(s), "");

  // Fewer teams: the computer's highest go first, the person's team stays.
  ResizeCompetitionSetup(s, 4);
  EXPECT_EQ(s.Marks, (std::vector<uint8_t>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0}));
  ResizeCompetitionSetup(s, 6);
  EXPECT_EQ(ChosenTeamCount(s), 6);

  // Enter on a team: in, person 1's (taking it from his old team), out;
  // person 2 is passed over while he has no device.
  ASSERT_EQ(s.Marks[4], 1);
  CycleCompetitionTeam(s, 4);  // it was in: now person 1's
  EXPECT_EQ(s.Marks[4], 2);
  EXPECT_EQ(s.Marks[10], 1) << "his old team stays in for the computer";
  CycleCompetitionTeam(s, 4);
  EXPECT_EQ(s.Marks[4], 0) << "no person 2: out";
  CycleCompetitionTeam(s, 4);
  EXPECT_EQ(s.Marks[4], 1);
  s.Players[1] = ctKeys2;
  CycleCompetitionTeam(s, 11);
  CycleCompetitionTeam(s, 11);
  CycleCompetitionTeam(s, 11);
  EXPECT_EQ(s.Marks[11], 3);
  CycleCompetitionTeam(s, 99);  // off the grid: nothing
  EXPECT_EQ(ChosenTeamCount(s), 7);

  struct Case {
    int32_t teams;
    uint8_t player2;
    const char* problem;
  } cases[] = {
      {7, ctKeys2, ""},
      {8, ctKeys2, "Choose 1 more"},
      {6, ctKeys2, "Take 1 out"},
      {7, ctJoystick1, "The players need two controllers"},
      {3, ctKeys2, "Choose how many teams"},
  };
  for (const Case& c : cases) {
    TCompetitionSetup t = s;
    t.Teams = c.teams;
    t.Players[1] = c.player2;
    t.Players[0] = ctJoystick1;
    EXPECT_EQ(CompetitionSetupProblem(t), c.problem) << c.teams;
  }
}

TEST_F(MenuScreensTest, ACompetitionPutsThePeoplesTeamsFirstWithTheirDevices) {
  TCompetitionSetup s = DefaultCompetitionSetup(TeamCount, ctKeys2, 6);
  s.Players[1] = ctJoystick1;
  ResizeCompetitionSetup(s, 4);
  CycleCompetitionTeam(s, 1);
  CycleCompetitionTeam(s, 1);  // in -> person 1's -> person 2's
  ASSERT_EQ(s.Marks[1], 3);
  CycleCompetitionTeam(s, 6);  // person 1 takes his team back
  ASSERT_EQ(s.Marks[6], 2);
  TCompetition c;
  ASSERT_TRUE(MakeCompetition(s, 7, c));
  ASSERT_EQ(c.Entries.size(), 4u);
  EXPECT_EQ(c.Entries[0].Team, 6);
  EXPECT_EQ(c.Entries[0].Controller, ctKeys2);
  EXPECT_EQ(c.Entries[1].Team, 1);
  EXPECT_EQ(c.Entries[1].Controller, ctJoystick1);
  EXPECT_EQ(c.Entries[2].Controller, ctComputer);
  EXPECT_EQ(c.Options.HalfLength, HalfLengthOption(OptionsState.Choice[opHalfLength]));
  s.Teams = 5;
  EXPECT_FALSE(MakeCompetition(s, 7, c)) << "one team short";
}

TEST_F(MenuScreensTest, FixtureLinesRoundHeadingsAndTheChampions) {
  TCompetition cup;
  const uint8_t teams[] = {0, 1, 2, 3, 4, 5, 6, 7};
  ASSERT_TRUE(NewCompetition(cup, ckCup, teams, {}, 3));
  EXPECT_EQ(RoundHeading(cup, 0), "QUARTER-FINALS");
  EXPECT_EQ(RoundHeading(cup, 1), "SEMI-FINALS") << "not drawn yet";
  EXPECT_EQ(RoundHeading(cup, 2), "FINAL");
  TFixture f = cup.Rounds[0][0];
  EXPECT_EQ(FixtureLine(cup, f).Score, "v");
  f.Played = true, f.Golden = true, f.HomeGoals = 2, f.AwayGoals = 1;
  const TFixtureLine line = FixtureLine(cup, f);
  EXPECT_EQ(line.Home, FieldText(TeamSet[f.Home].Name));
  EXPECT_EQ(line.Score, "2 - 1");
  EXPECT_EQ(line.Note, "GG");
  EXPECT_EQ(CompetitionChampion(cup), ByeTeam) << "still being played";
  while (!CompetitionOver(cup)) PlayRound(cup);
  EXPECT_EQ(CompetitionChampion(cup), CupWinner(cup));

  TCompetition league;
  ASSERT_TRUE(NewCompetition(league, ckLeague, std::span(teams, 4), {}, 3));
  EXPECT_EQ(RoundHeading(league, 2), "ROUND 3 OF 6");
  while (!CompetitionOver(league)) PlayRound(league);
  EXPECT_EQ(CompetitionChampion(league), LeagueTable(league)[0].Team);
}

// The whole way through the screens: a computer league of four set up,
// every round played from the fixtures screen, left, found in the list of
// saved games and continued; the team set as it was throughout.
TEST_F(MenuScreensTest, AComputerLeagueFromTheMainMenuToTheListOfSavedGames) {
  OptionsState.Choice[opHalfLength] = 1;  // "01:00"
  std::vector<TTeam> before(TeamSet, TeamSet + TeamCount);
  driver.keys = {{3, VK_DOWN}, {5, VK_RETURN},                                   // "Competitions"
                 {30, VK_DOWN}, {32, VK_LEFT}, {34, VK_LEFT}, {36, VK_LEFT}, {38, VK_LEFT},  // 4 teams
                 {40, VK_DOWN}, {42, VK_LEFT},                                   // player 1: "None"
                 {44, VK_DOWN}, {46, VK_DOWN}, {48, VK_DOWN}, {55, VK_RETURN}};  // "Start"
  // Six rounds: "Play Round", then back up from the table's row each time.
  int f = 100;
  driver.keys.push_back({f, VK_RETURN});
  for (int round = 1; round < 6; ++round) {
    f += 60;
    driver.keys.push_back({f, VK_UP});
    driver.keys.push_back({f + 2, VK_RETURN});
  }
  // The champions, then "Leave"; "Load Saved Game" and back; "Quit".
  driver.keys.insert(driver.keys.end(), {{f + 80, VK_ESCAPE},
                                         {f + 120, VK_DOWN},
                                         {f + 122, VK_DOWN},
                                         {f + 124, VK_RETURN},
                                         {f + 170, VK_DOWN},
                                         {f + 172, VK_RETURN},
                                         {f + 220, VK_ESCAPE},
                                         {f + 260, VK_UP},
                                         {f + 262, VK_UP},
                                         {f + 264, VK_UP},
                                         {f + 266, VK_RETURN}});
  RunMainMenu(nullptr);
  EXPECT_EQ(MainMenuState.Cursor, 7) << "left by \"Quit\"";

  const std::vector<TSavedCompetition> saved = ListSavedCompetitions();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].Name, "season001.gvc");
  ASSERT_EQ(saved[0].Fault, CompetitionFault::None);
  const TCompetition& c = saved[0].Competition;
  EXPECT_TRUE(CompetitionOver(c));
  EXPECT_GT(c.SavedAt, 0u);
  for (const TTableRow& row : LeagueTable(c)) EXPECT_EQ(row.Played, 6);
  for (const TCompetitionEntry& e : c.Entries) EXPECT_EQ(e.Controller, ctComputer);
  EXPECT_EQ(c.Options.HalfLength, "01:00");
  // The competition's matches changed its own records, never the team set.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), TeamSet));
  EXPECT_EQ(TeamCount, static_cast<int32_t>(before.size()));
}
