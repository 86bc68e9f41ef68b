// The tactics screen: the cursor's moves for every count of tactics names,
// the exchanges and what they cost, the suspended starters benched on
// opening, the whole screen driven through the key state, and its drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "data/Tactics.h"
#include "data/TeamSet.h"
#include "frontend/Menu.h"
#include "frontend/TacticsScreen.h"
#include "graphics/Display.h"
#include "graphics/FrameClock.h"
#include "graphics/Messages.h"
#include "input/Keys.h"
#include "match/Match.h"
#include "platform/Automation.h"
#include "platform/Files.h"
#include "platform/Win.h"
#include "sim/World.h"
#include "tests/graphics/DrawRecorder.h"
#include "tests/graphics/overlay_fixture.h"

namespace {

using accel_test::ExpectGolden;
using draw_recorder::DrawnText;
using draw_recorder::Recorder;

// A squad whose rows can be told apart by name, nobody suspended.
TTeam Squad() {
  // Value-initialising leaves the fields not set below at zero, so Suspension and Bookings start
  // at 0 and each test marks just the rows it needs.
  TTeam team{};
  SetShortString(team.Name, sizeof team.Name, "Test Rovers");
  for (int i = 0; i < SquadSize; ++i) {
    TPlayerEntry& p = team.Squad[i];
    SetShortString(p.Name, sizeof p.Name, "Player" + std::to_string(i));
    // The ratings follow the row, 60 for row 0 up to 75 for row 15. A wrong exchange then shows in
    // the numbers as well as in the name, which WhatAnExchangeCosts relies on when it compares
    // Keep.
    p.Keep = p.Speed = p.Ctrl = p.Tack = p.Pass = p.Shoot = static_cast<uint8_t>(60 + i);
  }
  return team;
}

// Reads whoever sits in the row now. After an exchange, row 2 may answer "Player15", so the number
// in the name tells where an entry started.
std::string NameAt(const TTeam& team, int row) { return std::string(FieldText(team.Squad[row].Name)); }

// The shipped formations, in a fixed order.
const char* const ShippedNames[] = {"343", "352", "41212", "4231", "433", "442", "451", "532"};

// Replaces the list of tactics names and its count together. The old names are cleared first, so a
// short list leaves nothing behind from a longer one. The first eight are the shipped names and
// the rest are numbered: a count of 10 ends with FORMATION8 and FORMATION9. The count must fit in
// TacticsNames.
void SetNames(int32_t count) {
  for (auto& name : TacticsNames) name.clear();
  for (int32_t j = 0; j < count; ++j)
    TacticsNames[j] = j < 8 ? ShippedNames[j] : "FORMATION" + std::to_string(j);
  TacticsCount = count;
}

// ---- The cursor ----

enum Key { Up, Down, Right, Left };

// Gives the four move functions one shape so that tables and sweeps can name a key. Up and Down
// need the squad and the substitutions left because they pass over rows; Right and Left depend on
// the cursor and the number of names alone.
int32_t Press(Key key, int32_t cursor, int32_t n, int32_t subs_left, const TTeam& team) {
  switch (key) {
    case Up: return TacticsUp(cursor, n, subs_left, team);
    case Down: return TacticsDown(cursor, n, subs_left, team);
    case Right: return TacticsRight(cursor, n);
    case Left: return TacticsLeft(cursor, n);
  }
  // Reached only by a value outside the enum; the cursor then stays put.
  return cursor;
}

// One key press and where it must lead. Positions run on through the whole screen: squad rows 0 to
// 15, then the n names, then five play styles, then Ok. With 8 names that makes the names 16 to
// 23, the play styles 24 to 28 and Ok 29.
struct Move {
  const char* what;
  int32_t n;
  Key key;
  int32_t from, to;
};

// Each row is checked by itself from its own starting position, so a failure doesn't disturb the
// rows after it, and the trace says which move it was.
void ExpectMoves(const std::vector<Move>& moves, int32_t subs_left, const TTeam& team) {
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    EXPECT_EQ(Press(m.key, m.from, m.n, subs_left, team), m.to);
  }
}

// Names stand in columns of eight, so 10 names put 16 to 23 in the first column and 24 and 25 in
// the second, with the play styles at 26 to 30 and Ok at 31. The top of each column leads up to
// the last substitute. Up from Ok goes to 23 once the first column is full; with 3 names or none
// it goes to the last play style instead.
TEST(TacticsCursor, UpAndDownAcrossTheColumns) {
  ExpectMoves(
      {
          {"8 names: Up from Ok to the last of the first column", 8, Up, 29, 23},
          {"8 names: Down from the last name to Ok", 8, Down, 23, 29},
          {"8 names: Up from the first play style to the last substitute", 8, Up, 24, 15},
          {"8 names: Down from Ok wraps to the keeper", 8, Down, 29, 0},
          {"8 names: Up from the keeper wraps to Ok", 8, Up, 0, 29},
          {"8 names: Down from the last substitute to the first name", 8, Down, 15, 16},
          {"10 names: Up from Ok to the last of the first column", 10, Up, 31, 23},
          {"10 names: Down from the last of the first column to Ok", 10, Down, 23, 31},
          {"10 names: Up from the top of the second column", 10, Up, 24, 15},
          {"10 names: Down from the last name to Ok", 10, Down, 25, 31},
          {"10 names: Up from the first play style", 10, Up, 26, 15},
          {"10 names: down the play styles", 10, Down, 27, 28},
          {"3 names: Up from Ok to the last play style", 3, Up, 24, 23},
          {"3 names: Down from the last name to Ok", 3, Down, 18, 24},
          {"3 names: Up from the first play style", 3, Up, 19, 15},
          {"16 names: Down from the last name to Ok", 16, Down, 31, 37},
          {"16 names: Up from Ok", 16, Up, 37, 23},
          {"no names: Up from Ok to the last play style", 0, Up, 21, 20},
          {"no names: Up from the first play style", 0, Up, 16, 15},
          {"no names: Down from the last substitute to the play styles", 0, Down, 15, 16},
          {"no names: Down from Ok wraps", 0, Down, 21, 0},
      },
      2, Squad());
}

// Two suspension points make Up and Down pass a row by, while one point does not. The marked rows
// cover different paths: 3 and 4 need two skips in a row, 0 lies where the cursor wraps round, and
// 10 is where the cursor lands from below when no substitutions are left.
TEST(TacticsCursor, UpAndDownSkipSuspendedRows) {
  TTeam team = Squad();
  for (int row : {0, 3, 4, 10}) team.Squad[row].Suspension = 2;
  team.Squad[6].Suspension = 1;  // one point: still plays
  ExpectMoves(
      {
          {"Down over two suspended rows", 8, Down, 2, 5},
          {"Up over them", 8, Up, 5, 2},
          {"a single point is not skipped", 8, Down, 5, 6},
          {"Up from row 1 over the suspended keeper wraps to Ok", 8, Up, 1, 29},
          {"Down from Ok skips the suspended keeper", 8, Down, 29, 1},
          {"Up from the first substitute skips row 10", 8, Up, 11, 9},
      },
      2, team);
  // With no substitutions left, Up from below the squad lands on row 10,
  // which is suspended: it goes on up.
  ExpectMoves({{"no substitutions, row 10 suspended", 8, Up, 16, 9}}, 0, team);
  // With every row passed over, the search has to leave the squad instead of circling in it: Down
  // from Ok runs past rows 0 to 15 to position 16, and Up from position 24 runs past them all and
  // wraps to Ok at 29.
  TTeam nobody = Squad();
  for (TPlayerEntry& p : nobody.Squad) p.Suspension = 2;
  ExpectMoves({{"all suspended: Down from Ok goes round to the first name", 8, Down, 29, 16},
               {"all suspended: Up from the first play style ends on Ok", 8, Up, 24, 29}},
              2, nobody);
}

// With no substitutions left, rows 11 to 15 are jumped as a block, so 10 and 16 become neighbours.
// The short table shows the jump from both sides, and the sweep after it checks the same rule for
// each count of names, position and key.
TEST(TacticsCursor, WithoutSubstitutionsTheCursorNeverRestsOnASubstitute) {
  const TTeam team = Squad();
  ExpectMoves(
      {
          {"Down from row 10 to the first name", 8, Down, 10, 16},
          {"Down from row 10 with no names to the first play style", 0, Down, 10, 16},
          {"Up from the first name to row 10", 8, Up, 16, 10},
          {"Up from the first play style to row 10", 8, Up, 24, 10},
          {"Up from the top of the second column to row 10", 12, Up, 24, 10},
      },
      0, team);
  // Row 2 is an ordinary starter, row 10 is the landing row next to the jumped block, and row 13
  // lies inside the block, so skipping a suspended row and jumping the substitutes are tried
  // together.
  TTeam with_suspensions = Squad();
  for (int row : {2, 10, 13}) with_suspensions.Squad[row].Suspension = 3;
  const TTeam* const teams[] = {&team, &with_suspensions};
  for (const TTeam* t : teams)
    for (int32_t n = 0; n <= MaxTacticsNames; ++n)
      for (int32_t from = 0; from <= OkPosition(n); ++from)
        for (Key key : {Up, Down, Right, Left}) {
          // The key prints as its enum value: Up 0, Down 1, Right 2, Left 3.
          SCOPED_TRACE(testing::Message() << "n " << n << " from " << from << " key " << key);
          const int32_t to = Press(key, from, n, 0, *t);
          // The range is checked before the substitute rows are left out as starting points, so
          // even from those a key has to give a position between 0 and Ok.
          EXPECT_GE(to, 0);
          EXPECT_LE(to, OkPosition(n));
          if (from >= FirstSubstituteRow && from < FirstNamePosition) continue;  // not reachable
          EXPECT_FALSE(to >= FirstSubstituteRow && to < FirstNamePosition);
          // Right and Left leave the cursor alone on a squad row, so starting them on a suspended
          // row would end on that same row. The check is therefore kept to keys that can bring the
          // cursor to a row from elsewhere.
          if (key == Up || key == Down || from >= FirstNamePosition) {
            EXPECT_FALSE(to < FirstNamePosition && Suspended(t->Squad[to]));
          }
        }
}

TEST(TacticsCursor, RightAndLeftBetweenTheColumns) {
  const TTeam team = Squad();
  ExpectMoves(
      {
          {"10 names: Right on 17 to 25", 10, Right, 17, 25},
          {"10 names: Right on 18 to the last name", 10, Right, 18, 25},
          {"10 names: Right on the top of the first column", 10, Right, 16, 24},
          {"10 names: Right on the second column to the first play style", 10, Right, 25, 26},
          {"10 names: Right on a play style does nothing", 10, Right, 27, 27},
          {"10 names: Right on Ok does nothing", 10, Right, 31, 31},
          {"8 names: Right on the bottom name to the last play style", 8, Right, 23, 28},
          {"8 names: Right on row 4 to play style 1", 8, Right, 20, 25},
          {"8 names: Right on row 3 to the first play style", 8, Right, 19, 24},
          {"16 names: Right on the first column", 16, Right, 23, 31},
          {"16 names: Right on the bottom of the second column", 16, Right, 31, 36},
          {"no names: Right on a play style does nothing", 0, Right, 17, 17},
          {"Right on a squad row does nothing", 10, Right, 4, 4},
          {"Left on the keeper does nothing", 10, Left, 0, 0},
          {"Left on a starter does nothing", 10, Left, 7, 7},
          {"Left on a substitute does nothing", 10, Left, 15, 15},
          {"10 names: Left on the second column", 10, Left, 25, 17},
          {"10 names: Left on the first column stays", 10, Left, 19, 19},
          {"10 names: Left on a play style to the last name", 10, Left, 28, 25},
          {"10 names: Left on Ok to the last name", 10, Left, 31, 25},
          {"16 names: Left on the first play style", 16, Left, 32, 27},
          {"16 names: Left on the last play style", 16, Left, 36, 31},
          {"16 names: Left on Ok", 16, Left, 37, 31},
          {"8 names: Left on a name does nothing", 8, Left, 16, 16},
          {"8 names: Left on a play style to the last name", 8, Left, 24, 23},
          {"no names: Left on a play style does nothing", 0, Left, 16, 16},
          {"no names: Left on Ok does nothing", 0, Left, 21, 21},
      },
      2, team);
}

// ---- Exchanges ----

TEST(TacticsExchange, WhatAnExchangeCosts) {
  // Only an exchange between a starter and a substitute uses up a substitution. When the last one
  // goes, a cursor on a substitute row moves to row 10, since it may no longer rest there. A
  // refused exchange sends the cursor back to the picked row, again held at row 10: picked 4 gives
  // 4, picked 12 gives 10. Each outcome drops the selection.
  struct Case {
    const char* what;
    int32_t subs_left, selected, cursor;
    int32_t subs_after, cursor_after;
    bool exchanged;
  } cases[] = {
      {"two starters cost nothing", 2, 3, 7, 2, 7, true},
      {"two starters with none left", 0, 3, 7, 0, 7, true},
      {"two substitutes cost nothing", 1, 12, 14, 1, 14, true},
      {"the keeper for a substitute", 2, 0, 15, 1, 15, true},
      {"a substitute for a starter", 2, 13, 4, 1, 4, true},
      {"the last substitution", 1, 4, 12, 0, 10, true},
      {"before kick-off", 127, 4, 12, 126, 12, true},
      {"none left: starter then substitute", 0, 4, 12, 0, 4, false},
      {"none left: substitute then starter", 0, 12, 4, 0, 10, false},
      {"the same row twice", 2, 5, 5, 2, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TTeam before = Squad();
    TTeam team = before;
    // The count is handed over by reference and lowered in place, so it needs a byte variable of
    // its own; the table keeps plain integers.
    uint8_t subs_left = static_cast<uint8_t>(c.subs_left);
    // The cursor comes before the selected row here, the opposite of their order in the table.
    TTacticsState state{0, c.cursor, c.selected};
    SquadRowEnter(state, team, subs_left);
    EXPECT_EQ(subs_left, c.subs_after);
    EXPECT_EQ(state.Cursor, c.cursor_after);
    EXPECT_EQ(state.Selected, -1);
    if (c.exchanged) {
      // Both directions are checked, because copying one entry over the other would satisfy just
      // one of them.
      EXPECT_EQ(NameAt(team, c.selected), NameAt(before, c.cursor));
      EXPECT_EQ(NameAt(team, c.cursor), NameAt(before, c.selected));
      EXPECT_EQ(team.Squad[c.cursor].Keep, before.Squad[c.selected].Keep) << "whole entries change places";
    } else {
      // A refused exchange must leave every byte of the team as it was. Comparing whole objects
      // works because team started as a copy of before.
      EXPECT_EQ(std::memcmp(&team, &before, sizeof team), 0);
    }
  }
}

// A Selected of -1 means that no row is picked. The first Enter only stores the cursor's row
// there; the exchange and its cost wait for the second Enter, which the test above starts from
// directly.
TEST(TacticsExchange, TheFirstEnterPicksTheRow) {
  TTeam team = Squad();
  const TTeam before = team;
  uint8_t subs_left = 2;
  TTacticsState state{0, 6, -1};
  SquadRowEnter(state, team, subs_left);
  EXPECT_EQ(state.Selected, 6);
  EXPECT_EQ(state.Cursor, 6);
  EXPECT_EQ(subs_left, 2);
  EXPECT_EQ(std::memcmp(&team, &before, sizeof team), 0);
}

// Starters are taken from row 0 upwards and their replacements from row 15 downwards, passing over
// substitutes who are suspended themselves. With rows 3, 5 and 15 suspended, 3 changes with 14 and
// 5 with 13. When the free substitutes run out, the remaining starters keep their places: of 1, 2
// and 8 with only 14 and 15 free, row 8 stays. A booking exempts a starter.
TEST(TacticsExchange, SuspendedStartersAreBenchedOnOpening) {
  struct Case {
    const char* what;
    std::vector<int> suspended;
    std::vector<int> booked;
    std::vector<std::pair<int, int>> exchanges;  // rows that change places, in order
  } cases[] = {
      {"one starter, the last substitute", {3}, {}, {{3, 15}}},
      {"the keeper too", {0}, {}, {{0, 15}}},
      {"two starters, the last substitute suspended himself", {3, 5, 15}, {}, {{3, 14}, {5, 13}}},
      {"a starter booked in this match stays", {3}, {3}, {}},
      {"suspended substitutes alone stay", {11, 15}, {}, {}},
      // Nobody to replace him: he stays, and no other row is marked.
      {"no substitute free", {3, 11, 12, 13, 14, 15}, {}, {}},
      {"more suspended starters than free substitutes", {1, 2, 8, 11, 12, 13}, {}, {{1, 15}, {2, 14}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTeam team = Squad();
    for (int row : c.suspended) team.Squad[row].Suspension = 2;
    for (int row : c.booked) team.Squad[row].Bookings = 1;
    TTeam expected = team;
    // The expected team is built by making the listed exchanges on a copy that already has the
    // suspensions and bookings, so those marks must travel with the player.
    for (auto [a, b] : c.exchanges) std::swap(expected.Squad[a], expected.Squad[b]);
    BenchSuspendedStarters(team);
    EXPECT_EQ(std::memcmp(&team, &expected, sizeof team), 0);
  }
}

// The widths fit (rating - 50) * 2 / 5 rounded down and held between 0 and 20: 53 gives 6 / 5 = 1,
// 75 gives 50 / 5 = 10 and 100 gives 20. Ratings under 50 would come out negative and those above
// 100 too wide, so both ends are tried, up to the largest byte.
TEST(TacticsRatingBars, StayInsideTheirBackground) {
  struct Case {
    uint8_t rating;
    int32_t width;
  } cases[] = {{50, 0}, {52, 0}, {53, 1}, {75, 10}, {100, 20}, {0, 0}, {49, 0}, {101, 20}, {255, 20}};
  for (const Case& c : cases) EXPECT_EQ(RatingBarWidth(c.rating), c.width) << int(c.rating);
}

// ---- The whole screen, driven through the key state ----

// Draws nothing; each frame drawn posts the next key of the script as a
// key-down message, which the frame's message pump then records.
struct KeyScript : ShellCalls {
  // Keys still to be pressed, next one at the front. One leaves per frame, so the presses reach
  // the screen one at a time; a test that finds this empty afterwards knows that the screen stayed
  // open for the whole script.
  std::deque<int> keys;
  // Counts the frames drawn, which serves both the fallback below and the tests that limit how
  // long a screen may take.
  int frames = 0;
  void DrawMatchView(OverlayProc) override {
    ++frames;
    // A screen that failed to close is closed rather than run forever.
    const int vk = keys.empty() ? (frames > 500 ? plat::VK_ESCAPE : 0) : keys.front();
    // The key was copied to vk above, so it can go now. The check is needed because popping an
    // empty deque is undefined.
    if (!keys.empty()) keys.pop_front();
    if (vk != 0) plat::PostMessage({plat::WM_KEYDOWN, static_cast<uintptr_t>(vk), 0});
  }
};

// The screen works on global state, so each test begins by resetting it and ends by resetting it
// again; neither the order of the tests nor an early failure carries anything over.
class TacticsScreenRun : public ::testing::Test {
 protected:
  KeyScript script;
  void SetUp() override {
    plat::ResetPlatform();
    // LoadTactics reads the formations from the game's own data folder, which the preview
    // comparison needs.
    plat::SetDataFolder(GV_GAME_DIR);
    ResetKeyState();
    ResetFrameClock();
    ResetMatchState();
    ResetTactics();
    ResetTacticsScreen();
    // The shell keeps a pointer to this fixture's member, so TearDown has to unbind it before the
    // fixture is destroyed.
    BindShellCalls(&script);
    ScreenWidth = 640;
    ScreenHeight = 480;
    MonitorRate = 60;
    // Half of the maximum leaves room to add frame periods without signed overflow.
    NextFrameTime = INT64_MAX / 2;  // every frame drawn, no waiting
    // The panel starts just past the right edge of the screen, the same place it must return to on
    // closing.
    PanelX = ScreenWidth;
    SetNames(8);
    MatchTeams[0] = Squad();
    // The starting formation "442" and play style 2 differ from the "532" and 4 chosen through the
    // keys later, so a choice that had no effect would show.
    SetShortString(MatchTeams[0].Tactics, sizeof MatchTeams[0].Tactics, "442");
    MatchTeams[0].PlayStyle = 2;
  }
  void TearDown() override {
    BindShellCalls(nullptr);
    ResetTacticsScreen();
    ResetTactics();
    ResetMatchState();
    ResetTeamData();
    ResetFrameClock();
    ResetKeyState();
    plat::SetDataFolder({});
    plat::ResetPlatform();
  }
};

// The only key is Esc, so all that changes here comes from opening and closing: the exchange of
// rows 2 and 15, the slide out, and a cursor that begins on Ok.
TEST_F(TacticsScreenRun, EscLeavesAtOnceWithSuspendedStartersBenched) {
  MatchTeams[0].Squad[2].Suspension = 2;
  SubsLeft[0] = 127;
  script.keys = {plat::VK_ESCAPE};
  TacticsScreen(0, MatchTeams[0], SubsLeft[0]);
  EXPECT_EQ(NameAt(MatchTeams[0], 2), "Player15");
  EXPECT_EQ(NameAt(MatchTeams[0], 15), "Player2");
  EXPECT_EQ(SubsLeft[0], 127) << "the opening exchange is no substitution";
  EXPECT_EQ(PanelX, ScreenWidth) << "slid out";
  EXPECT_EQ(TacticsState.Cursor, OkPosition(8));
  // Well under the 500 frames after which KeyScript presses Esc by itself, so it was the scripted
  // key that closed the screen.
  EXPECT_LT(script.frames, 40);
}

TEST_F(TacticsScreenRun, TacticsPlayStyleAndASubstitutionThroughTheKeys) {
  SubsLeft[0] = 127;
  const int U = plat::VK_UP, E = plat::VK_RETURN, R = plat::VK_RIGHT;
  // With 8 names the cursor starts on Ok at 29. Up leads to 23 and Right to 28; five times Up
  // passes 27, 26, 25 and 24 to reach 15, and five more pass 14 to 11 to reach 10.
  script.keys = {U, E,           // Ok -> the last of the first column, "532" chosen
                 R, E,           // -> "Very Attacking", chosen
                 U, U, U, U, U,  // up the play styles to the last substitute
                 E,              // picked
                 U, U, U, U, U,  // up to row 10
                 E};             // exchanged
  // One substitution is spent but many are left, so the cursor still visits the substitutes: 13
  // presses lead from 10 to 23 and the fourteenth goes to Ok.
  for (int i = 0; i < 14; ++i) script.keys.push_back(plat::VK_DOWN);  // row 10 down to Ok
  script.keys.push_back(E);
  TacticsScreen(0, MatchTeams[0], SubsLeft[0]);
  EXPECT_TRUE(script.keys.empty()) << "left on Ok, not before";
  const TTeam& team = MatchTeams[0];
  EXPECT_EQ(FieldText(team.Tactics), "532");
  // Position 28 less the first play style at 24.
  EXPECT_EQ(team.PlayStyle, 4);
  EXPECT_EQ(NameAt(team, 10), "Player15");
  EXPECT_EQ(NameAt(team, 15), "Player10");
  EXPECT_EQ(SubsLeft[0], 126);
  EXPECT_EQ(TacticsState.Selected, -1);
  TTeamTactics expected;
  // The expected tables are loaded apart from the screen; without them the comparison below would
  // mean nothing, hence the assertion.
  ASSERT_TRUE(LoadTactics("532", 4, expected));
  EXPECT_EQ(std::memcmp(TacticsPreview, expected, sizeof expected), 0) << "the preview follows both choices";
  // The Enter that closed the screen was recorded as a key press, and would otherwise still read
  // as down to whatever looks at the keys next.
  EXPECT_EQ(KeyDown(plat::VK_RETURN), 0) << "keys forgotten on closing";
}

TEST_F(TacticsScreenRun, TheTeamInMatchTacticsIsLeftAlone) {
  MatchTeams[1] = Squad();
  SetShortString(MatchTeams[1].Tactics, sizeof MatchTeams[1].Tactics, "451");
  // A fill pattern in both teams' tables makes a write to either one show up in the comparison.
  std::memset(TeamTactics, 0x5A, sizeof TeamTactics);
  TTeamTactics before[2];
  std::memcpy(before, TeamTactics, sizeof before);
  SubsLeft[1] = 2;
  // Up from Ok reaches "532" and Enter chooses it. Leaving with Esc then keeps the choice, as the
  // team's field shows.
  script.keys = {plat::VK_UP, plat::VK_RETURN, plat::VK_ESCAPE};
  TacticsScreen(1, MatchTeams[1], SubsLeft[1]);
  EXPECT_EQ(FieldText(MatchTeams[1].Tactics), "532");
  EXPECT_EQ(std::memcmp(TeamTactics, before, sizeof before), 0) << "the caller reloads the match's tables";
}

// The team's field is shorter than the 26 letters of the name, so choosing it has to shorten the
// text to A to T and not write past the field.
TEST_F(TacticsScreenRun, ALongTacticsNameIsCutTo20Characters) {
  TacticsNames[0] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Only the first name counts now: it sits at 16, the play styles at 17 to 21 and Ok at 22, where
  // Left starts.
  TacticsCount = 1;
  // Left from Ok to the only name.
  script.keys = {plat::VK_LEFT, plat::VK_RETURN, plat::VK_ESCAPE};
  TacticsScreen(0, MatchTeams[0], SubsLeft[0]);
  EXPECT_EQ(FieldText(MatchTeams[0].Tactics), "ABCDEFGHIJKLMNOPQRST");
}

// ---- Drawing ----

class TacticsDrawing : public overlay_test::OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    ResetMatchState();
    ResetTactics();
    ResetTacticsScreen();
    // A fatal failure here also keeps the test body from running, so nothing is drawn with a team
    // that was not loaded.
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    TeamSetFile.clear();
    MatchTeams[0] = TeamSet[0];
    SetNames(8);
    PitchType = 3;
  }
  // The base class is set up first and torn down last, so its setup surrounds everything done
  // here.
  void TearDown() override {
    ResetTacticsScreen();
    ResetTactics();
    ResetMatchState();
    ResetTeamData();
    PitchType = 0;
    OverlayTest::TearDown();
  }
  // The team's own file and style in the preview, and the screen drawn.
  void Show(int32_t cursor, int32_t selected) {
    // The preview has to be loaded before drawing, since the screen shows what TacticsPreview
    // holds. A test that wants its own preview must fill it after this call and draw again itself.
    TacticsState = {0, cursor, selected};
    LoadTacticsPreview(MatchTeams[0]);
    DrawTacticsScreen();
  }
  // The left edge of a panel 466 by 370 in the middle of the screen; at 640 by 480 this gives 87,
  // and Y0 gives 55.
  int X0() const { return (ScreenWidth - 466) / 2; }
  int Y0() const { return (ScreenHeight - 370) / 2; }
};

TEST_F(TacticsDrawing, TheScreen) {
  TTeam& team = MatchTeams[0];
  SetShortString(team.Tactics, sizeof team.Tactics, "442");
  team.PlayStyle = 3;
  team.Squad[6].Suspension = 2;
  SubsLeft[0] = 2;
  // The cursor is on a starter while a substitute is picked, so one picture holds the cursor, a
  // picked row and the suspended row 6.
  Show(3, 12);
  ExpectGolden("frontend/tactics_screen", Read(), ScreenWidth, ScreenHeight);
}

TEST_F(TacticsDrawing, WhatTheTextsSayAndInWhichStrip) {
  TTeam& team = MatchTeams[0];
  team = Squad();
  SetShortString(team.Tactics, sizeof team.Tactics, "433");
  team.PlayStyle = 2;
  team.Squad[6].Suspension = 2;
  SubsLeft[0] = 0;
  // Must exist before the screen is drawn, because it records by replacing the drawing entry
  // points; they are put back when it goes out of scope.
  Recorder rec;
  Show(OkPosition(8), 4);
  // Kept in a variable because Find returns pointers into this vector.
  const auto texts = rec.Texts();
  const auto strip_of = [&](const std::string& text) {
    // A text that was not drawn gives -99, which cannot be mistaken for the small font's -1 in the
    // heading checks.
    const DrawnText* t = rec.Find(texts, text);
    return t ? t->strip : -99;
  };
  for (int row = 0; row < SquadSize; ++row) {
    SCOPED_TRACE(row);
    // Strip 2 marks rows that cannot be picked: the suspended row 6 and, with no substitutions
    // left, rows 11 to 15. The picked row 4 is in strip 1 and the others in strip 0.
    const int expected = row == 6 || row > 10 ? 2 : row == 4 ? 1 : 0;
    const DrawnText* t = rec.Find(texts, NameAt(team, row));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->strip, expected);
    EXPECT_EQ(t->x, X0() + 22);
    // Rows are 12 pixels apart, with the text 2 pixels inside its row: row 6 is at 27 + 72 + 2 =
    // 101 below the panel's top.
    EXPECT_EQ(t->y, Y0() + 27 + 12 * row + 2);
  }
  const DrawnText* suspended = rec.Find(texts, "S U S P E N D E D");
  ASSERT_NE(suspended, nullptr);
  EXPECT_EQ(suspended->strip, 2);
  EXPECT_EQ(suspended->y, Y0() + 27 + 12 * 6 + 2);
  EXPECT_EQ(strip_of("433"), 1) << "the team's own";
  EXPECT_EQ(strip_of("442"), 0);
  EXPECT_EQ(strip_of("Ok"), 1);
  EXPECT_EQ(strip_of("Moderate"), 1) << "the team's own";
  EXPECT_EQ(strip_of("Very Defensive"), 0);
  EXPECT_EQ(strip_of("Normal"), 0);
  for (const char* heading : {"NO.PLAYER", "KEEP", "SPEED", "TACTICS", "PITCH", "PLAY STYLE"})
    EXPECT_EQ(strip_of(heading), -1) << heading;
}

TEST_F(TacticsDrawing, SixteenNamesFillTwoColumnsCutToTenCharacters) {
  SetNames(16);
  // Fourteen letters, so the drawn text must lose four, while FORMATION8 is exactly ten characters
  // long and shows whole.
  TacticsNames[15] = "ABCDEFGHIJKLMN";
  Recorder rec;
  Show(OkPosition(16), -1);
  const auto texts = rec.Texts();
  const DrawnText* second_top = rec.Find(texts, "FORMATION8");
  ASSERT_NE(second_top, nullptr);
  EXPECT_EQ(second_top->y, Y0() + 239 + 2);
  EXPECT_LT(second_top->x, X0() + 104);
  EXPECT_GT(second_top->x, X0() + 74);
  const DrawnText* cut = rec.Find(texts, "ABCDEFGHIJ");
  ASSERT_NE(cut, nullptr);
  // Name 15 is the eighth of the second column, seven rows of 12 below the top one.
  EXPECT_EQ(cut->y, Y0() + 239 + 12 * 7 + 2);
}

TEST_F(TacticsDrawing, NoNamesAndAPreviewFarOffThePitch) {
  SetNames(0);
  // Places at the bounds a file may hold, both ends.
  Show(FirstStylePosition(0), -1);
  // Neighbouring players go to opposite extremes in each shape, so the drawing has to cope with
  // both ends at once. This comes after Show, which would load the team's own preview over it.
  for (int i = 0; i < 11; ++i)
    for (int z = 0; z < TacticsShapes; ++z)
      TacticsPreview[0][i][z] = i % 2 ? TTacticsPoint{TacticsPlaceLowest, TacticsPlaceLowest}
                                      : TTacticsPoint{TacticsPlaceHighestX, TacticsPlaceHighestY};
  // Created only now, so the texts come from the second drawing alone.
  Recorder rec;
  DrawTacticsScreen();
  EXPECT_NE(rec.Find(rec.Texts(), "Very Defensive"), nullptr);
}

}  // namespace
