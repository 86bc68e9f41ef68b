/*
 * Runs the league and cup screens, from choosing the teams to playing rounds, viewing results and
 * reopening saved games. CompetitionsMenu edits a set-up and MakeCompetition turns it into a
 * competition, while LoadSavedGameMenu copies one from the saved list; both put it in Run and hand
 * over to RunCompetition. The drawing functions take no arguments because they are passed to
 * RunMenuFrame as callbacks, so the screens share their state through SetupScreen, Run and Saved.
 * Run.File has to be set before RunCompetition, which saves under that name after matches and on
 * leaving.
 */
#include "frontend/CompetitionScreens.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <ctime>

#include "base/Counter.h"
#include "base/DebugLog.h"
#include "data/TeamSet.h"
#include "frontend/Menu.h"
#include "frontend/MenuScreens.h"
#include "frontend/Options.h"
#include "frontend/ReplayMenus.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "graphics/FrameClock.h"
#include "graphics/Panels.h"
#include "input/Keys.h"
#include "match/GoalLog.h"
#include "match/MatchScene.h"
#include "platform/Files.h"
#include "platform/Win.h"
#include "sim/World.h"

namespace {

constexpr int32_t RowHeight = 10;
constexpr int32_t HelpHeight = 26;
constexpr int32_t MaxFileNumber = 999;
constexpr const char* EscBack = "Esc goes back";

// ---- The team set while a competition is open ----
// A competition's matches put its own team records into the team set's
// slots; the team set as it was comes back when the player leaves.
struct TTeamSetKeep {
  std::vector<TTeam> Teams;
  int32_t Count = 0, Half = 0, Quarter = 0;
  // Takes all MaxTeams slots, not just the TeamCount in use, along with the three counts the team
  // grid is laid out by.
  TTeamSetKeep() : Teams(TeamSet, TeamSet + MaxTeams), Count(TeamCount), Half(TeamCountHalf), Quarter(TeamCountQuarter) {}
  ~TTeamSetKeep() {
    std::copy(Teams.begin(), Teams.end(), TeamSet);
    TeamCount = Count, TeamCountHalf = Half, TeamCountQuarter = Quarter;
  }
  // A copy would write the old team set back a second time, whenever that copy happened to end.
  TTeamSetKeep(const TTeamSetKeep&) = delete;
  TTeamSetKeep& operator=(const TTeamSetKeep&) = delete;
};

// A panel in screen coordinates like the other list screens: dark box,
// bevel, heading bar with the title in small text.
void DrawListPanel(int32_t x0, int32_t y0, int32_t w, int32_t h, std::string_view title) {
  DrawDarkPanel(x0, y0, w, h);
  DrawBevelBox(x0 + 6, y0 + 6, w - 12, h - 12);
  DrawPanel(x0 + 6, y0 + 6, w - 12, 9, MenuHeadingColour);
  DrawSmallText(x0 + w / 2, y0 + 7, title, taCentre);
}

// The help box under a list: what the screen has to say, and the keys.
void DrawHelp(int32_t x0, int32_t y, int32_t w, std::string_view said, std::string_view keys) {
  DrawDarkPanel(x0, y, w, HelpHeight);
  DrawText(x0 + w / 2, y, FitText(said, w - 8), TextStyle(1, taCentre));
  DrawText(x0 + w / 2, y + 12, FitText(keys, w - 8), taCentre);
}

// "P1" or "P2" on a small box before a person's team.
void DrawPersonTag(int32_t x, int32_t y, int32_t person) {
  DrawPanel(x, y + 1, 13, 7, MenuHeadingColour);
  DrawSmallText(x + 7, y + 1, person == 0 ? "P1" : "P2", taCentre);
}

// Changes only a to z; other bytes, accented letters among them, stay as they are whatever the
// locale.
std::string Upper(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

std::string KindName(const TCompetition& c) { return c.Kind == ckLeague ? "League" : "Cup"; }

// The person (0, 1) whose team it is, -1 for the computer's.
int32_t PersonOf(const TCompetition& c, uint8_t team) {
  const TCompetitionEntry* e = EntryOf(c, team);
  // A team that is not among the entries is treated like the computer's, so callers can pass it
  // without a check of their own.
  if (!e || e->Controller == ctComputer) return -1;
  // The set-up puts person 1's team first among the entries.
  for (const TCompetitionEntry& other : c.Entries)
    if (other.Controller != ctComputer) return other.Team == team ? 0 : 1;
  return -1;
}

// ---- The set-up ----

constexpr int32_t SetupRows = 7;
// These numbers are the places of the rows in DrawSetup's array and the cases in CompetitionsMenu.
// srPlayer1 and srPlayer2 must stay next to each other, since the cursor minus srPlayer1 gives the
// player's index. Rows from srChoose on are drawn as centred actions without a value.
constexpr int32_t srKind = 0, srTeams = 1, srPlayer1 = 2, srPlayer2 = 3, srChoose = 4, srStart = 5, srExit = 6;
// Indexed by controller number, so the order has to follow the ct constants from none to the
// second joystick.
constexpr const char* PlayerValues[] = {"None", "Keys 1", "Keys 2", "Joystick 1", "Joystick 2"};

// In Setup.Marks each team-set slot has a number: 0 out, 1 in for the computer, 2 person 1's team,
// 3 person 2's. Subtracting 2 from a person's mark gives the index into Players.
struct TSetupScreen {
  TCompetitionSetup Setup;
  TMenuState Menu{SetupRows, 0, {}};
  std::string Message;
  int32_t GridCursor = 0;
};
TSetupScreen SetupScreen;

const char* PlayerText(uint8_t controller) {
  return controller >= ctKeys1 && controller <= ctJoystick2 ? PlayerValues[controller] : PlayerValues[0];
}

void DrawSetup() {
  const TSetupScreen& s = SetupScreen;
  DrawMenuFrame(29, 164, SetupRows, "COMPETITIONS", SetupRows * 12 + 124);
  // The joins below all use this one buffer, so each result is copied into a string of its own
  // before the next join.
  char text[MenuTextSize];
  const std::string teams = std::to_string(s.Setup.Teams);
  const std::string rows[SetupRows] = {
      std::string(JoinMenuText("Competition\t", s.Setup.Kind == ckLeague ? "League" : "Cup", text)),
      std::string(JoinMenuText("Teams\t", teams, text)),
      std::string(JoinMenuText("Player 1\t", PlayerText(s.Setup.Players[0]), text)),
      std::string(JoinMenuText("Player 2\t", PlayerText(s.Setup.Players[1]), text)),
      "Choose Teams",
      "Start",
      "Exit"};
  for (int32_t i = 0; i < SetupRows; ++i)
    DrawMenuRow(i, i == s.Menu.Cursor, 31, 160, i >= srChoose ? 111 : 39, rows[i], i >= srChoose);
  // What the set-up has to say, on an opaque box under the rows.
  const std::string said = s.Message.empty() ? std::to_string(ChosenTeamCount(s.Setup)) + " of " +
                                                   std::to_string(s.Setup.Teams) + " teams chosen"
                                             : s.Message;
  const int32_t y = MenuFirstRow + SetupRows * MenuRowHeight + 12;
  DrawPanelBox(29, y, 164, 14, 0);
  DrawPanelText(111, y + 1, FitText(said, 156), TextStyle(1, taCentre));
}

// ---- Choosing the teams ----

constexpr int32_t GridWidth = 453, GridColumnWidth = 110, GridColumns = 4;

// At least 1, because DrawTeamGrid divides by the number of rows.
int32_t GridRows() { return TeamCountQuarter > 0 ? TeamCountQuarter : 1; }

void DrawTeamGrid() {
  const TSetupScreen& s = SetupScreen;
  const int32_t rows = GridRows();
  const int32_t w = GridWidth, h = 10 * rows + 24;
  const int32_t x0 = (ScreenWidth - w) / 2, y0 = (ScreenHeight - h) / 2;
  DrawListPanel(x0, y0, w, h, "CHOOSE THE TEAMS");
  for (int32_t c = 0; c < GridColumns; ++c)
    DrawPanel(x0 + 6 + GridColumnWidth * c, y0 + 6, 1, h - 12, MenuHeadingColour);
  for (int32_t t = 0; t < TeamCount && t < static_cast<int32_t>(s.Setup.Marks.size()); ++t) {
    // Teams run down a column before the next one starts: with 16 rows, team 37 is in column 2,
    // row 5. MoveTeamMarker has to step through the same layout.
    const int32_t c = t / rows, r = t % rows;
    const int32_t x = x0 + 8 + GridColumnWidth * c, y = y0 + 16 + 10 * r;
    const uint8_t mark = s.Setup.Marks[static_cast<size_t>(t)];
    if (mark != 0) DrawPanel(x, y, 107, 10, MenuBarColour);
    if (mark >= 2) DrawPersonTag(x + 1, y, mark - 2);
    if (t == s.GridCursor) DrawBevelBox(x - 1, y - 1, 109, 12);
    DrawText(x + 16, y - 1, FitText(FieldText(TeamSet[t].Name), GridColumnWidth - 20),
             TextStyle(mark != 0 ? 1 : 0, taLeft));
  }
  const std::string said = s.Message.empty() ? std::to_string(ChosenTeamCount(s.Setup)) + " of " +
                                                   std::to_string(s.Setup.Teams) + " teams chosen"
                                             : s.Message;
  DrawHelp(x0, y0 + h + 2, w, said, "Enter: in - P1 - P2 - out   Esc goes back");
}

void ChooseTeams() {
  TSetupScreen& s = SetupScreen;
  s.Message.clear();
  MenuOpenSound();
  for (;;) {
    RunMenuFrame(DrawTeamGrid);
    int32_t dx = 0, dy = 0;
    if (MenuKey(mkUp)) dy = -1;
    if (MenuKey(mkDown)) dy = 1;
    if (MenuKey(mkLeft)) dx = -1;
    if (MenuKey(mkRight)) dx = 1;
    // No team is stepped over: the grid's cursor is not a side's marker.
    if (dy != 0) s.GridCursor = MoveTeamMarker(static_cast<int16_t>(s.GridCursor), 0, dy, -1);
    if (dx != 0) s.GridCursor = MoveTeamMarker(static_cast<int16_t>(s.GridCursor), dx, 0, -1);
    // The change goes straight into the set-up, so Esc leaves the grid with the choices kept;
    // there is no way to cancel them.
    if (MenuKey(mkEnter)) CycleCompetitionTeam(s.Setup, s.GridCursor);
    if (MenuKey(mkEsc)) {
      CloseMenu(DrawTeamGrid);
      return;
    }
  }
}

// ---- The competition being played ----

struct TCompetitionRun {
  // The working copy. Matches and rounds change it in memory, and SaveRun writes the whole of it
  // out again.
  TCompetition C;
  std::string File;  // its game file name
  size_t Viewed = 0;  // the round the fixtures screen shows
  TMenuState Menu{4, 0, {}};
  std::string Message;
};
TCompetitionRun Run;

// Stamps the time before writing, so the file carries it. A failed save is logged and put in
// Run.Message, but the callers play on regardless: the competition stays in memory and the next
// save tries again.
bool SaveRun() {
  Run.C.SavedAt = static_cast<uint64_t>(std::time(nullptr));
  if (WriteCompetition(Run.File, Run.C)) return true;
  ReportFailure("A competition could not be saved: " + Run.File);
  Run.Message = "The competition could not be saved";
  return false;
}

// The round shown first: the one being played, or the last once all are.
size_t CurrentRoundShown(const TCompetition& c) {
  // Without this test size() - 1 would wrap round to a huge number. With 7 rounds and c.Round at
  // 7, the line below gives 6, the last one.
  if (c.Rounds.empty()) return 0;
  return std::min<size_t>(c.Round, c.Rounds.size() - 1);
}

// Row 1 is left empty here because its text depends on the kind of competition, which HubRowText
// looks up first. Both arrays follow the order of the hr constants below.
constexpr const char* HubRowsPlaying[4] = {"Play Round", "", "Top Scorers", "Save and Leave"};
constexpr const char* HubRowsOver[4] = {"Champions", "", "Top Scorers", "Leave"};
constexpr int32_t hrPlay = 0, hrStandings = 1, hrScorers = 2, hrLeave = 3;

std::string HubRowText(int32_t row) {
  if (row == hrStandings) return Run.C.Kind == ckLeague ? "League Table" : "Cup Bracket";
  return (CompetitionOver(Run.C) ? HubRowsOver : HubRowsPlaying)[row];
}

// Leaves room for the menu panel and 16 pixels more, and stops growing at 520 on wide screens.
int32_t FixturesWidth() { return std::min(ScreenWidth - MenuPanelWidth - 16, 520); }

void DrawFixtures() {
  const TCompetition& c = Run.C;
  const int32_t w = FixturesWidth();
  // Viewed is limited here as well as by the keys, so a stale value cannot index past the rounds.
  const size_t shown = std::min(Run.Viewed, c.Rounds.empty() ? 0 : c.Rounds.size() - 1);
  // Gives the reference below something to refer to when there are no rounds, so the panel is
  // still drawn, with no fixtures in it.
  const std::vector<TFixture> none;
  const std::vector<TFixture>& round = c.Rounds.empty() ? none : c.Rounds[shown];
  const int32_t rows = std::max<int32_t>(static_cast<int32_t>(round.size()), 4);
  const int32_t h = RowHeight * rows + 24;
  // Left of the menu, level with the middle of the screen like the other lists.
  const int32_t x0 = 8, y0 = std::max((ScreenHeight - h - HelpHeight - 2) / 2, MenuPanelTop);
  DrawListPanel(x0, y0, w, h, Upper(KindName(c) + " - " + RoundHeading(c, shown)));
  const int32_t mid = x0 + w / 2;
  for (size_t i = 0; i < round.size(); ++i) {
    const TFixture& f = round[i];
    const int32_t y = y0 + 15 + RowHeight * static_cast<int32_t>(i);
    const TFixtureLine line = FixtureLine(c, f);
    // A bye has no away team to look up, so that side is set to -1 directly.
    const int32_t ph = PersonOf(c, f.Home), pa = f.Bye() ? -1 : PersonOf(c, f.Away);
    if (ph >= 0 || pa >= 0) DrawPanel(x0 + 8, y + 1, w - 16, RowHeight, MenuBarColour);
    if (ph >= 0) DrawPersonTag(x0 + 10, y, ph);
    if (pa >= 0) DrawPersonTag(x0 + w - 44, y, pa);
    const int32_t name_width = w / 2 - 70;
    DrawText(mid - 24, y, FitText(line.Home, name_width), TextStyle(ph >= 0 ? 1 : 0, taRight));
    DrawText(mid, y, line.Score, TextStyle(1, taCentre));
    DrawText(mid + 24, y, FitText(line.Away, name_width), TextStyle(pa >= 0 ? 1 : 0, taLeft));
    if (!line.Note.empty()) DrawSmallText(x0 + w - 10, y + 2, line.Note, taRight);
  }
  // A message from the last action comes first. A finished competition then names its champions
  // whichever round is viewed; otherwise the line describes the viewed round.
  std::string said = Run.Message;
  if (said.empty()) {
    if (CompetitionOver(c)) {
      const uint8_t champion = CompetitionChampion(c);
      said = champion == ByeTeam ? "The competition is over" : "Champions: " + EntryName(c, champion);
    } else if (shown == c.Round) {
      said = "Round " + std::to_string(c.Round + 1) + " is to be played";
    } else if (std::any_of(round.begin(), round.end(), [](const TFixture& f) { return f.LevelAtLimit; })) {
      // Chosen ahead of the golden goal text because it explains both notes, and a round can hold
      // ties of both sorts.
      said = "GG: golden goal - LVL: level after golden goal, the home side through";
    } else if (std::any_of(round.begin(), round.end(), [](const TFixture& f) { return f.Golden; })) {
      said = "GG: decided by a golden goal";
    } else {
      said = "Results";
    }
  }
  DrawHelp(x0, y0 + h + 2, w, said, "Left and Right show the other rounds");

  // The menu: the standard panel sliding in on the right.
  DrawMenuFrame(44, 124, Run.Menu.Count, "COMPETITION", Run.Menu.Count * 12 + 110);
  for (int32_t i = 0; i < Run.Menu.Count; ++i)
    DrawMenuRow(i, i == Run.Menu.Cursor, 46, 120, 106, HubRowText(i), true);
}

// A screen that only shows something: Esc goes back.
void ShowUntilEsc(OverlayProc draw) {
  // Draws through the same function until the end: CloseMenu is given it too, for the closing of
  // the panel.
  MenuOpenSound();
  for (;;) {
    RunMenuFrame(draw);
    if (MenuKey(mkEsc)) {
      CloseMenu(draw);
      return;
    }
  }
}

// ---- The league table ----
void DrawTable() {
  const TCompetition& c = Run.C;
  // Worked out again from the competition on each frame, so there is no stored table to keep in
  // step with the results.
  const std::vector<TTableRow> table = LeagueTable(c);
  const int32_t w = 540, rows = std::max<int32_t>(static_cast<int32_t>(table.size()), 4);
  // One row more than the teams, for the headings; the team rows below start at i + 1 for the same
  // reason.
  const int32_t h = RowHeight * (rows + 1) + 24;
  const int32_t x0 = (ScreenWidth - w) / 2, y0 = (ScreenHeight - h - HelpHeight - 2) / 2;
  DrawListPanel(x0, y0, w, h, "LEAGUE TABLE");
  constexpr int32_t Columns[8] = {300, 330, 360, 390, 420, 450, 485, 522};  // right edges
  constexpr const char* Heads[8] = {"P", "W", "D", "L", "F", "A", "GD", "PTS"};
  DrawPanel(x0 + 8, y0 + 17, w - 16, 9, MenuHeadingColour);
  DrawSmallText(x0 + 30, y0 + 18, "TEAM", taLeft);
  for (int k = 0; k < 8; ++k) DrawSmallText(x0 + Columns[k], y0 + 18, Heads[k], taRight);
  const bool over = CompetitionOver(c);
  for (size_t i = 0; i < table.size(); ++i) {
    const TTableRow& r = table[i];
    const int32_t y = y0 + 15 + RowHeight * static_cast<int32_t>(i + 1);
    const int32_t person = PersonOf(c, r.Team);
    // First place is marked only once the competition is over. It is the row CompetitionChampion
    // picks, so the two agree.
    const bool top = over && i == 0;
    if (person >= 0 || top) DrawPanel(x0 + 8, y + 1, w - 16, RowHeight, MenuBarColour);
    const uint8_t style = TextStyle(person >= 0 || top ? 1 : 0, taRight);
    DrawText(x0 + 24, y, std::to_string(i + 1), style);
    if (person >= 0) DrawPersonTag(x0 + 210, y, person);
    // Keeps the strip chosen above but changes the alignment, as style is right-aligned for the
    // numbers.
    DrawText(x0 + 30, y, FitText(EntryName(c, r.Team), 176), TextStyle(TextStrip(style), taLeft));
    const int32_t values[8] = {r.Played, r.Won, r.Drawn, r.Lost, r.For, r.Against, r.Difference(), r.Points};
    for (int k = 0; k < 8; ++k) {
      std::string v = std::to_string(values[k]);
      // Column 6 is the goal difference. A positive one gets a plus sign; zero stays bare and a
      // negative one already has its minus.
      if (k == 6 && values[k] > 0) v = "+" + v;
      DrawText(x0 + Columns[k], y, v, style);
    }
  }
  DrawHelp(x0, y0 + h + 2, w, over ? "Final table" : "After " + std::to_string(c.Round) + " of " +
                                                         std::to_string(c.Rounds.size()) + " rounds",
           EscBack);
}

// ---- The cup bracket ----
// Every round a column; a tie sits level with the middle of the two ties
// whose winners meet in it. Rounds not drawn yet are empty boxes.
void DrawBracket() {
  const TCompetition& c = Run.C;
  const int32_t w = std::min(ScreenWidth - 16, 760);
  const size_t first_ties = c.Rounds.empty() ? 1 : c.Rounds[0].size();
  // Counts the rounds needed to come down to one tie: 8 first-round ties give 4 columns, of 8, 4,
  // 2 and 1.
  size_t columns = 1;
  while ((size_t{1} << (columns - 1)) < first_ties) ++columns;
  const int32_t lane = 22;  // height of one first-round tie
  const int32_t h = lane * static_cast<int32_t>(first_ties) + 28;
  const int32_t x0 = (ScreenWidth - w) / 2, y0 = std::max<int32_t>((ScreenHeight - h - HelpHeight - 2) / 2, 2);
  DrawListPanel(x0, y0, w, h, "CUP BRACKET");
  const int32_t column_width = (w - 16) / static_cast<int32_t>(columns);
  const uint8_t winner = CupWinner(c);
  for (size_t k = 0; k < columns; ++k) {
    const size_t ties = std::max<size_t>(first_ties >> k, 1);
    const int32_t x = x0 + 8 + column_width * static_cast<int32_t>(k);
    // The height each tie takes up in its column. With 8 first-round ties, column 1 has 4 ties of
    // 44 pixels. The first-round boxes start at y0 + 19 and y0 + 41, and the tie they lead to at
    // y0 + 18 + 12 = y0 + 30, halfway between.
    const int32_t span = lane * static_cast<int32_t>(first_ties / ties);
    for (size_t j = 0; j < ties; ++j) {
      const int32_t y = y0 + 18 + span * static_cast<int32_t>(j) + (span - 20) / 2;
      DrawPanel(x + 2, y, column_width - 6, 21, 0);
      DrawOutline(x + 2, y, column_width - 6, 21);
      // The empty box is already drawn at this point, so a later round keeps its place in the
      // bracket before its teams are known.
      if (k >= c.Rounds.size() || j >= c.Rounds[k].size()) continue;
      const TFixture& f = c.Rounds[k][j];
      const uint8_t through = TieWinner(f);
      const int32_t name_width = column_width - 30;
      for (int side = 0; side < 2; ++side) {
        const uint8_t team = side == 0 ? f.Home : f.Away;
        const int32_t ty = y + side * 10;
        // ByeTeam in through means no winner, so it must not match a side that is itself a bye.
        const bool won = through != ByeTeam && team == through;
        if (team == ByeTeam) {
          DrawText(x + 6, ty, "(bye)", TextStyle(2, taLeft));
          continue;
        }
        DrawText(x + 6, ty, FitText(EntryName(c, team), name_width), TextStyle(won ? 1 : 0, taLeft));
        // Goals are left out until the tie is played, so that a coming match does not look like 0
        // - 0.
        if (f.Played)
          DrawText(x + column_width - 8, ty, std::to_string(side == 0 ? f.HomeGoals : f.AwayGoals),
                   TextStyle(won ? 1 : 0, taRight));
      }
    }
  }
  const std::string said = winner != ByeTeam ? "Winners: " + EntryName(c, winner)
                                            : CompetitionOver(c) ? "The cup is over"
                                                                 : RoundHeading(c, c.Round) + " to be played";
  DrawHelp(x0, y0 + h + 2, w, said, EscBack);
}

// ---- The top scorers ----
constexpr size_t ScorersShown = 20;
void DrawScorers() {
  const TCompetition& c = Run.C;
  const std::vector<TScorer> scorers = TopScorers(c);
  // Shows 20 rows at most; the help line gives the full number when there are more.
  const size_t n = std::min(scorers.size(), ScorersShown);
  // At least three rows, which leaves room for the line shown when nobody has scored.
  const int32_t w = 440, rows = std::max<int32_t>(static_cast<int32_t>(n), 3);
  const int32_t h = RowHeight * rows + 24;
  const int32_t x0 = (ScreenWidth - w) / 2, y0 = (ScreenHeight - h - HelpHeight - 2) / 2;
  DrawListPanel(x0, y0, w, h, "TOP SCORERS");
  if (n == 0) DrawText(x0 + w / 2, y0 + 15 + RowHeight, "No goals yet", taCentre);
  for (size_t i = 0; i < n; ++i) {
    const TScorer& s = scorers[i];
    const int32_t y = y0 + 15 + RowHeight * static_cast<int32_t>(i);
    const std::string name(FieldText(s.Name));
    const int32_t person = PersonOf(c, s.Team);
    const uint8_t strip = person >= 0 ? 1 : 0;
    DrawText(x0 + 26, y, std::to_string(i + 1), TextStyle(strip, taRight));
    DrawText(x0 + 34, y, FitText(name, 150), TextStyle(strip, taLeft));
    DrawText(x0 + 190, y, FitText(EntryName(c, s.Team), 190), TextStyle(strip, taLeft));
    DrawText(x0 + w - 12, y, std::to_string(s.Goals), TextStyle(1, taRight));
  }
  DrawHelp(x0, y0 + h + 2, w, scorers.size() > n ? "The first " + std::to_string(n) + " of " +
                                                        std::to_string(scorers.size()) + " scorers"
                                                  : "Own goals are not counted",
           EscBack);
}

// ---- The champions ----
void DrawChampions() {
  const TCompetition& c = Run.C;
  const uint8_t champion = CompetitionChampion(c);
  const int32_t w = 360, h = 84;
  const int32_t x0 = (ScreenWidth - w) / 2, y0 = (ScreenHeight - h - HelpHeight - 2) / 2;
  DrawListPanel(x0, y0, w, h, "CHAMPIONS");
  DrawPanel(x0 + 20, y0 + 30, w - 40, 14, MenuBarColour);
  DrawText(x0 + w / 2, y0 + 32, FitText(champion == ByeTeam ? "-" : EntryName(c, champion), w - 48),
           TextStyle(1, taCentre));
  const std::string kind = KindName(c) + " of " + std::to_string(c.Entries.size()) + " teams";
  DrawText(x0 + w / 2, y0 + 54, kind, taCentre);
  std::string final_line;
  // A last round of a single tie is the final; with more ties than that, no final is named.
  if (c.Kind == ckCup && !c.Rounds.empty() && c.Rounds.back().size() == 1) {
    const TFixtureLine l = FixtureLine(c, c.Rounds.back()[0]);
    final_line = "Final: " + l.Home + " " + l.Score + " " + l.Away;
  } else if (c.Kind == ckLeague && champion != ByeTeam) {
    // A champion other than ByeTeam means that the table has a first row, so index 0 exists here.
    final_line = std::to_string(LeagueTable(c)[0].Points) + " points";
  }
  DrawText(x0 + w / 2, y0 + 66, FitText(final_line, w - 24), taCentre);
  const int32_t person = champion == ByeTeam ? -1 : PersonOf(c, champion);
  DrawHelp(x0, y0 + h + 2, w, person >= 0 ? "Well played !" : "The competition is over", EscBack);
}

void ShowStandings() { ShowUntilEsc(Run.C.Kind == ckLeague ? DrawTable : DrawBracket); }

// The round's matches of the people, each played in full as a single game,
// then the computer's, headless; saved after each. False when a person
// left his match before its end (it is played again next time).
bool PlayRoundOfPeople() {
  TCompetition& c = Run.C;
  // Kept from the start, so the loop stays on this round while results are recorded into the
  // competition.
  const size_t round = c.Round;
  for (size_t i = 0; i < c.Rounds[round].size(); ++i) {
    const TFixture f = c.Rounds[round][i];
    // Matches already recorded are passed over. If two people have a match each and the second was
    // left, playing the round again starts with the second.
    if (f.Played || !HumanFixture(c, f)) continue;
    PrepareFixture(c, f);
    TMatchResult result{};
    PlayMatch(FixtureMatchOptions(c, f), result);
    // Read before the scene is cleared, so the clearing cannot affect it. The goal log is read
    // after ClearMatchScene, which therefore has to leave the log alone.
    const bool golden = GoldenGoal;
    ClearMatchScene();
    // Nothing is recorded for this match and the computer's matches are not played, so the round
    // stays open. Results recorded earlier in the loop have been saved.
    if (!result.Completed) {
      Run.Message = "The match was left: it is played again next time";
      return false;
    }
    // i is the fixture's place in the current round, so the loop must visit the round in its
    // stored order.
    RecordFixture(c, i, FixtureResultOf(result, MatchGoalLog(), golden));
    SaveRun();
  }
  // The screen's frame count is the menus', not the matches'.
  const int32_t frames = FrameCount;
  // By now the people's matches are recorded, so what is left of the round is the computer's.
  PlayRound(c);
  FrameCount = frames;
  ClearMatchScene();
  ResyncFrameClock();
  SaveRun();
  return true;
}

// The fixtures screen with its menu, until the player leaves.
void RunCompetition() {
  // Has to be made before a match can change the team set. Its destructor puts the set back on
  // leaving this function.
  TTeamSetKeep keep;
  Run.Viewed = CurrentRoundShown(Run.C);
  // A finished competition opens on its standings, one still running on Play Round.
  Run.Menu = TMenuState{4, CompetitionOver(Run.C) ? hrStandings : hrPlay, {}};
  PanelX = ScreenWidth;
  MenuOpenSound();
  for (;;) {
    RunMenuFrame(DrawFixtures);
    if (MenuUpDown(Run.Menu)) Run.Message.clear();
    if (Run.C.Rounds.size() > 1) {
      const size_t last = Run.C.Rounds.size() - 1;
      // Wraps at both ends: Left from the first round goes to the last, Right from the last to the
      // first. The test for 0 comes before the subtraction because Viewed is unsigned.
      if (MenuKey(mkLeft)) Run.Viewed = Run.Viewed == 0 ? last : std::min(Run.Viewed, last) - 1;
      if (MenuKey(mkRight)) Run.Viewed = Run.Viewed >= last ? 0 : Run.Viewed + 1;
    }
    const bool esc = MenuKey(mkEsc);
    if (!esc && !MenuKey(mkEnter)) continue;
    // Esc counts as the Leave row wherever the cursor is, so both ways out save the competition.
    const int32_t row = esc ? hrLeave : Run.Menu.Cursor;
    CloseMenu(DrawFixtures);
    switch (row) {
      case hrPlay:
        if (CompetitionOver(Run.C)) {
          ShowUntilEsc(DrawChampions);
          break;
        }
        Run.Message = "Playing the round ...";
        // Draws one frame with the message, since no more fixtures frames come until the round
        // returns. The message is cleared right after so that it does not hide what the round has
        // to say.
        RunMenuFrame(DrawFixtures);
        Run.Message.clear();
        if (PlayRoundOfPeople()) {
          // The round just played, then what the player wants to see next.
          Run.Viewed = Run.C.Round > 0 ? Run.C.Round - 1u : 0u;
          // Moves the cursor off Play Round, so pressing Enter again shows the standings instead
          // of starting the next round.
          Run.Menu.Cursor = hrStandings;
          if (CompetitionOver(Run.C)) ShowUntilEsc(DrawChampions);
        }
        // Puts the panel back at the right edge, so that it slides in afresh after the matches.
        PanelX = ScreenWidth;
        break;
      case hrStandings: ShowStandings(); break;
      case hrScorers: ShowUntilEsc(DrawScorers); break;
      default:
        SaveRun();
        return;
    }
    MenuOpenSound();
  }
}

// ---- The saved games ----

struct TSavedList {
  // Cursor counts through all of Rows, while Top is the first row on the screen. While Asking is
  // set, the keys answer the delete question and do nothing else.
  std::vector<TSavedCompetition> Rows;
  int32_t Cursor = 0, Top = 0;
  bool Asking = false;
  std::string Message;
};
TSavedList Saved;
// A screenful of saved games, scrolled as the replays' list is.
constexpr int32_t SavedRowsShown = ReplayListRows;

void LoadSavedList() {
  Saved.Rows = ListSavedCompetitions();
  const auto count = static_cast<int32_t>(Saved.Rows.size());
  // Keeps the cursor on a row after a deletion: with three games and the cursor on the last, index
  // 2, deleting it leaves two and moves the cursor to 1. An empty list gives 0.
  Saved.Cursor = std::clamp(Saved.Cursor, 0, std::max(count - 1, 0));
  Saved.Top = ReplayListTop(Saved.Top, Saved.Cursor, count);
}

// The people's teams of a saved competition, for its line in the list.
std::string PeopleTeams(const TCompetition& c) {
  std::string out;
  for (const TCompetitionEntry& e : c.Entries)
    if (e.Controller != ctComputer) out += (out.empty() ? "" : ", ") + std::string(FieldText(e.Record.Name));
  return out;
}

void DrawSavedList() {
  const auto count = static_cast<int32_t>(Saved.Rows.size());
  const int32_t w = 560, rows = std::clamp(count, 3, SavedRowsShown);
  const int32_t h = RowHeight * rows + 24;
  const int32_t x0 = (ScreenWidth - w) / 2, y0 = (ScreenHeight - h - HelpHeight - 2) / 2;
  DrawListPanel(x0, y0, w, h, "SAVED GAMES");
  if (count == 0) DrawText(x0 + w / 2, y0 + 15 + RowHeight, "No saved games", taCentre);
  // Stops at the end of the screenful or of the list, whichever comes first.
  for (int32_t r = 0; r < SavedRowsShown && Saved.Top + r < count; ++r) {
    const int32_t i = Saved.Top + r;
    const TSavedCompetition& row = Saved.Rows[static_cast<size_t>(i)];
    const int32_t y = y0 + 16 + RowHeight * r;
    const bool on = i == Saved.Cursor;
    if (on) DrawPanel(x0 + 8, y, w - 16, RowHeight, MenuBarColour);
    const int32_t ty = y - 1;
    // A file that could not be read properly gets its line across the whole width, without teams
    // or date, since its competition is not to be relied on.
    if (row.Fault != CompetitionFault::None) {
      DrawText(x0 + 10, ty, FitText(SavedCompetitionLine(row), w - 20), TextStyle(on ? 1 : 2, taLeft));
      continue;
    }
    const uint8_t strip = on ? 1 : 0;
    DrawText(x0 + 10, ty, FitText(SavedCompetitionLine(row), 250), TextStyle(strip, taLeft));
    DrawText(x0 + 264, ty, FitText(PeopleTeams(row.Competition), 170), TextStyle(strip, taLeft));
    DrawText(x0 + w - 10, ty, ReplayDateText(static_cast<int64_t>(row.Competition.SavedAt)),
             TextStyle(strip, taRight));
  }
  // The delete question replaces a message, and a message replaces the standing hint.
  std::string said = Saved.Message;
  if (Saved.Asking)
    said = "Delete this saved game ?  Enter deletes it - Esc keeps it";
  else if (said.empty())
    said = count == 0 ? "Competitions are saved here after every round" : "Choose a competition to continue";
  DrawHelp(x0, y0 + h + 2, w, said,
           Saved.Asking ? "" : count == 0 ? EscBack : "Enter continues - Delete deletes - Esc goes back");
}

}  // namespace

// ---- The set-up's rules ----

std::vector<int32_t> CompetitionSizes(uint8_t kind, int32_t team_count) {
  // The sizes are in ascending order, and DefaultCompetitionSetup takes the last as the largest.
  // The list is empty when the team set is too small for the kind.
  std::vector<int32_t> sizes;
  if (kind == ckLeague) {
    for (int32_t n = MinLeagueTeams; n <= std::min(MaxLeagueTeams, team_count); ++n) sizes.push_back(n);
  } else {
    // Powers of two, so that the ties halve down to one final: 16 teams make 8, 4, 2 and 1.
    for (int32_t n : {8, 16, 32})
      if (n <= team_count) sizes.push_back(n);
  }
  return sizes;
}

TCompetitionSetup DefaultCompetitionSetup(int32_t team_count, uint8_t player1, int16_t player1_team) {
  TCompetitionSetup s;
  s.Marks.assign(static_cast<size_t>(std::max(team_count, 0)), 0);
  s.Players[0] = player1 >= ctKeys1 && player1 <= ctJoystick2 ? player1 : ctKeys1;
  s.Players[1] = ctNone;
  const std::vector<int32_t> sizes = CompetitionSizes(ckLeague, team_count);
  // Eight teams, or the largest league the team set allows if that is smaller.
  s.Teams = sizes.empty() ? MinLeagueTeams : std::min(8, sizes.back());
  // Marked before the resize below, so person 1's team counts toward the size and the computer's
  // teams fill up the rest. An index outside the set leaves him without a team.
  if (player1_team >= 0 && player1_team < team_count) s.Marks[static_cast<size_t>(player1_team)] = 2;
  ResizeCompetitionSetup(s, s.Teams);
  return s;
}

int32_t ChosenTeamCount(const TCompetitionSetup& s) {
  // The people's teams count as well as the computer's, as both take a place in the competition.
  return static_cast<int32_t>(std::count_if(s.Marks.begin(), s.Marks.end(), [](uint8_t m) { return m != 0; }));
}

void ResizeCompetitionSetup(TCompetitionSetup& s, int32_t teams) {
  s.Teams = teams;
  // Takes the computer's teams out from the end of the list first. With teams 0 to 7 in, 5 being a
  // person's, a cut to 4 removes 7, 6, 4 and 3 and leaves 0, 1, 2 and 5.
  for (size_t t = s.Marks.size(); t-- > 0 && ChosenTeamCount(s) > teams;)
    if (s.Marks[t] == 1) s.Marks[t] = 0;
  // Reached with too many teams only when the people's teams alone are over the limit.
  for (size_t t = s.Marks.size(); t-- > 0 && ChosenTeamCount(s) > teams;) s.Marks[t] = 0;
  // Fills free places from the start of the list, for the computer.
  for (size_t t = 0; t < s.Marks.size() && ChosenTeamCount(s) < teams; ++t)
    if (s.Marks[t] == 0) s.Marks[t] = 1;
}

void CycleCompetitionTeam(TCompetitionSetup& s, int32_t team) {
  if (team < 0 || team >= static_cast<int32_t>(s.Marks.size())) return;
  uint8_t& mark = s.Marks[static_cast<size_t>(team)];
  // The order is out, computer, person 1, person 2, and out again. With no second player, a team
  // of person 1's goes straight to out. The loop ends because the first two states need no
  // controller.
  uint8_t next = mark;
  // The next state a person without a controller cannot take is passed over.
  do next = static_cast<uint8_t>((next + 1) % 4);
  while (next >= 2 && s.Players[next - 2] == ctNone);
  // A person has one team. Giving him another hands the old one to the computer, so it stays in
  // and still counts as chosen.
  if (next >= 2)
    for (uint8_t& other : s.Marks)
      if (other == next) other = 1;
  // Set after the loop above, which would otherwise turn this very mark back to 1.
  mark = next;
}

std::string CompetitionSetupProblem(const TCompetitionSetup& s) {
  // The first problem found is the one reported, and an empty text means the set-up can start. The
  // number of marks stands for the size of the team set.
  const std::vector<int32_t> sizes = CompetitionSizes(s.Kind, static_cast<int32_t>(s.Marks.size()));
  if (sizes.empty()) return "The team set has too few teams";
  if (std::find(sizes.begin(), sizes.end(), s.Teams) == sizes.end()) return "Choose how many teams";
  const int32_t chosen = ChosenTeamCount(s);
  if (chosen < s.Teams) return "Choose " + std::to_string(s.Teams - chosen) + " more";
  if (chosen > s.Teams) return "Take " + std::to_string(chosen - s.Teams) + " out";
  // Two players on none are allowed: the competition is then played by the computer alone.
  if (s.Players[0] != ctNone && s.Players[0] == s.Players[1]) return "The players need two controllers";
  return "";
}

bool MakeCompetition(const TCompetitionSetup& s, uint64_t seed, TCompetition& c) {
  if (!CompetitionSetupProblem(s).empty()) return false;
  // The people's teams first, person 1's before person 2's: that is how
  // the screens tell them apart.
  std::vector<uint8_t> teams;
  // The marks are gone through in this order, and PersonOf depends on it. If team 4 has mark 1,
  // team 7 mark 3 and team 9 mark 2, the entries are 9, 7, 4.
  for (uint8_t mark : {2, 3, 1})
    for (size_t t = 0; t < s.Marks.size(); ++t)
      if (s.Marks[t] == mark) teams.push_back(static_cast<uint8_t>(t));
  // Built to one side and moved into c at the end, so a failure leaves the caller's competition as
  // it was.
  TCompetition made;
  if (!NewCompetition(made, s.Kind, teams, CompetitionOptionsOf(MatchOptionsFromSettings(0, 1)), seed)) return false;
  for (TCompetitionEntry& e : made.Entries) {
    // An entry's Team is its slot in the team set, the same number the marks are indexed by.
    const uint8_t mark = s.Marks[e.Team];
    if (mark >= 2) e.Controller = s.Players[mark - 2];
  }
  c = std::move(made);
  return true;
}

std::string NextCompetitionFileName() {
  // Takes the lowest free number, so gaps are used again: with 001 and 003 there, the next is 002.
  // An empty name means that all 999 are taken.
  for (int32_t n = 1; n <= MaxFileNumber; ++n) {
    // Room for 39 characters. The file name takes 13, so the folder can have up to 26 before the
    // name would be cut short.
    char name[40];
    std::snprintf(name, sizeof name, "%sseason%03d.gvc", CompetitionFolder, static_cast<int>(n));
    if (!plat::ResolveExisting(name)) return name;
  }
  return {};
}

std::string EntryName(const TCompetition& c, uint8_t team) {
  if (team == ByeTeam) return "(bye)";
  // The name comes from the competition's own record, not from the team set, whose slots can hold
  // other teams by the time a saved game is opened.
  if (const TCompetitionEntry* e = EntryOf(c, team)) return std::string(FieldText(e->Record.Name));
  return "?";
}

TFixtureLine FixtureLine(const TCompetition& c, const TFixture& f) {
  TFixtureLine line;
  line.Home = EntryName(c, f.Home);
  // Returns before the away team is looked up or a score is made, as a bye has neither.
  if (f.Bye()) {
    line.Score = "-";
    line.Away = "(bye)";
    return line;
  }
  line.Away = EntryName(c, f.Away);
  // A match not yet played shows v between the teams.
  line.Score = f.Played ? std::to_string(f.HomeGoals) + " - " + std::to_string(f.AwayGoals) : "v";
  if (f.LevelAtLimit)
    line.Note = "LVL";
  else if (f.Golden)
    line.Note = "GG";
  return line;
}

std::string RoundHeading(const TCompetition& c, size_t round) {
  if (c.Kind == ckCup) {
    // A round not drawn yet has half the ties of the one before.
    size_t ties = 1;
    if (round < c.Rounds.size()) {
      ties = c.Rounds[round].size();
    } else if (!c.Rounds.empty()) {
      // Halves the last drawn round once for each round beyond it, down to one tie: 8 ties in
      // round 0 give 8 >> 2 = 2 for round 2.
      ties = std::max<size_t>(c.Rounds.back().size() >> (round - (c.Rounds.size() - 1)), 1);
    }
    return Upper(CupRoundName(round, ties));
  }
  return "ROUND " + std::to_string(round + 1) + " OF " + std::to_string(c.Rounds.size());
}

uint8_t CompetitionChampion(const TCompetition& c) {
  // ByeTeam stands for no champion, both while rounds are left and when the table is empty.
  if (!CompetitionOver(c)) return ByeTeam;
  if (c.Kind == ckCup) return CupWinner(c);
  const std::vector<TTableRow> table = LeagueTable(c);
  return table.empty() ? ByeTeam : table[0].Team;
}

// ---- The screens ----

void CompetitionsMenu() {
  TSetupScreen& s = SetupScreen;
  // Person 1 starts on the single game's first controller and home team.
  const int16_t first = ControlsState.Choice[0];
  // Starts afresh each time the menu opens; choices from an earlier visit are not kept.
  s = TSetupScreen{};
  s.Setup = DefaultCompetitionSetup(TeamCount, first >= ctKeys1 && first <= ctJoystick2 ? static_cast<uint8_t>(first)
                                                                                         : ctKeys1,
                                    TeamsState.Choice[0]);
  // The team chosen for the single game may be outside the set; an empty set gives 0.
  s.GridCursor = std::clamp<int32_t>(TeamsState.Choice[0], 0, std::max(TeamCount - 1, 0));
  MenuOpenSound();
  for (;;) {
    RunMenuFrame(DrawSetup);
    if (MenuUpDown(s.Menu)) s.Message.clear();
    const int32_t step = MenuKey(mkRight) ? 1 : MenuKey(mkLeft) ? -1 : 0;
    if (step != 0) {
      s.Message.clear();
      switch (s.Menu.Cursor) {
        case srKind: {
          s.Setup.Kind = s.Setup.Kind == ckLeague ? ckCup : ckLeague;
          const std::vector<int32_t> sizes = CompetitionSizes(s.Setup.Kind, TeamCount);
          // The size nearest the one chosen for the other kind.
          int32_t best = sizes.empty() ? s.Setup.Teams : sizes.front();
          // The comparison is strict and the sizes ascend, so an equal distance goes to the
          // smaller one: from a league of 12, a cup gets 8 and not 16.
          for (int32_t n : sizes)
            if (std::abs(n - s.Setup.Teams) < std::abs(best - s.Setup.Teams)) best = n;
          ResizeCompetitionSetup(s.Setup, best);
          break;
        }
        case srTeams: {
          const std::vector<int32_t> sizes = CompetitionSizes(s.Setup.Kind, TeamCount);
          if (sizes.empty()) break;
          auto at = std::find(sizes.begin(), sizes.end(), s.Setup.Teams);
          size_t k = at == sizes.end() ? 0 : static_cast<size_t>(at - sizes.begin());
          // The list's size is added before the remainder so that a step to the left stays
          // positive. With cup sizes 8, 16 and 32, Left from 8 gives (0 + 3 + 2) % 3 = 2, which is
          // 32.
          k = (k + sizes.size() + static_cast<size_t>(step + static_cast<int32_t>(sizes.size()))) % sizes.size();
          ResizeCompetitionSetup(s.Setup, sizes[k]);
          break;
        }
        case srPlayer1:
        case srPlayer2: {
          // Round the four devices and nobody, never the other person's device.
          const int32_t p = s.Menu.Cursor - srPlayer1;
          uint8_t v = s.Setup.Players[p];
          // With Player 1 on Keys 1, Right from None on the Player 2 row passes over Keys 1 and
          // stops at Keys 2. None is always accepted, so both players can be without a device.
          for (int tries = 0; tries < 5; ++tries) {
            v = static_cast<uint8_t>((v + 5 + step) % 5);
            if (v == ctNone || v != s.Setup.Players[1 - p]) break;
          }
          s.Setup.Players[p] = v;
          // A person with no device has no team: it stays in for the computer.
          if (v == ctNone)
            for (uint8_t& m : s.Setup.Marks)
              if (m == p + 2) m = 1;
          break;
        }
        default: break;
      }
    }
    if (MenuKey(mkEsc)) {
      CloseMenu(DrawSetup);
      return;
    }
    if (!MenuKey(mkEnter)) continue;
    if (s.Menu.Cursor == srChoose) {
      CloseMenu(DrawSetup);
      ChooseTeams();
      s.Message.clear();
      MenuOpenSound();
      continue;
    }
    if (s.Menu.Cursor == srExit) {
      CloseMenu(DrawSetup);
      return;
    }
    // Enter does nothing on the rows with values, which are changed with Left and Right.
    if (s.Menu.Cursor != srStart) continue;
    const std::string problem = CompetitionSetupProblem(s.Setup);
    if (!problem.empty()) {
      s.Message = problem;
      continue;
    }
    Run = TCompetitionRun{};
    Run.File = NextCompetitionFileName();
    // The name is tested first, so no seed is drawn when there is no room for a file. A failure
    // stays in this menu with the set-up unchanged.
    if (Run.File.empty() || !MakeCompetition(s.Setup, NextMatchSeed(), Run.C)) {
      s.Message = Run.File.empty() ? "No room for another saved game" : "The competition could not be made";
      continue;
    }
    WriteOptions();
    CloseMenu(DrawSetup);
    // Saved before the first match, so the game is in the saved list even if the player leaves
    // without playing a round.
    SaveRun();
    RunCompetition();
    return;
  }
}

void LoadSavedGameMenu() {
  Saved = TSavedList{};
  LoadSavedList();
  MenuOpenSound();
  for (;;) {
    RunMenuFrame(DrawSavedList);
    const auto count = static_cast<int32_t>(Saved.Rows.size());
    if (Saved.Asking) {
      if (MenuKey(mkEnter)) {
        Saved.Asking = false;
        const std::string name = Saved.Rows[static_cast<size_t>(Saved.Cursor)].Name;
        Saved.Message = plat::DeleteGameFile(CompetitionFolder + name) ? "Deleted" : name + " could not be deleted";
        // Reads the folder again whether or not the deletion worked. LoadSavedList leaves Message
        // alone, so the outcome stays on the screen.
        LoadSavedList();
      } else if (MenuKey(mkEsc)) {
        Saved.Asking = false;
      }
      // Skips the keys below, so Esc answers the question instead of leaving the list.
      continue;
    }
    int32_t step = 0;
    if (MenuKey(mkUp)) step = -1;
    if (MenuKey(mkDown)) step = 1;
    if (step != 0 && count > 0) {
      Saved.Message.clear();
      // Wraps round: with five games, up from the first gives (0 - 1 + 5) % 5 = 4, the last.
      Saved.Cursor = (Saved.Cursor + step + count) % count;
      Saved.Top = ReplayListTop(Saved.Top, Saved.Cursor, count);
    }
    if (MenuKey(mkDelete) && count > 0) {
      Saved.Message.clear();
      Saved.Asking = true;
    }
    if (MenuKey(mkEsc)) {
      CloseMenu(DrawSavedList);
      return;
    }
    if (!MenuKey(mkEnter) || count == 0) continue;
    const TSavedCompetition& row = Saved.Rows[static_cast<size_t>(Saved.Cursor)];
    // Such a file cannot be continued, but it keeps its row so that it can still be deleted.
    if (row.Fault != CompetitionFault::None) {
      Saved.Message = SavedCompetitionLine(row) + " - Delete deletes it";
      continue;
    }
    CloseMenu(DrawSavedList);
    Run = TCompetitionRun{};
    // The same file as before, so playing on saves over this game and does not start another.
    Run.File = CompetitionFolder + row.Name;
    // Copied out, because Saved is emptied after the competition is left and row refers into it.
    Run.C = row.Competition;
    RunCompetition();
    // Back to the list, the game just left at its top.
    Saved = TSavedList{};
    // Read again because leaving the competition has saved it, with a new time.
    LoadSavedList();
    MenuOpenSound();
  }
}
