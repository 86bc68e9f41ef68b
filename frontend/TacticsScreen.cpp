/*
 * Lets a side edit its squad order, tactics and play style on one screen. A single cursor number
 * runs through squad rows, names, styles and "Ok", and its later boundaries shift with the number
 * of names, so movement, Enter and drawing all derive them from the same helpers. TacticsScreen
 * points the shared state at the caller's sheet, then alternates between drawing a frame and
 * handling its keys until the keys ask to close. Edits go straight into that sheet, and the
 * preview is reloaded whenever the tactics name or style changes.
 */
#include "frontend/TacticsScreen.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "frontend/Menu.h"
#include "graphics/Blit.h"
#include "graphics/Display.h"
#include "graphics/Draw2D.h"
#include "graphics/Font.h"
#include "graphics/Panels.h"
#include "match/Match.h"
#include "sim/World.h"

// No row is picked and there is no sheet, so TacticsScreenKeys reports "close" at once in this
// state.
TTacticsState TacticsState{0, 0, -1};
TTeamTactics TacticsPreview;

// Indexed by TTeam::PlayStyle, so the order must match the values stored from the cursor.
const char* const TacticsStyleNames[PlayStyleCount] = {"Very Defensive", "Defensive", "Moderate", "Attacking",
                                                       "Very Attacking"};

namespace {

// The ends of the name columns.
constexpr int32_t LastOfFirstColumn = FirstNamePosition + NamesPerColumn - 1;  // 23
constexpr int32_t TopOfSecondColumn = FirstNamePosition + NamesPerColumn;      // 24
// Play style j sits level with name row j + 3.
constexpr int32_t StyleRowOffset = 3;
// The preview rows are drawn from the ball-in-midfield shapes.
constexpr int32_t PreviewFrom = 7, PreviewTo = 4;
constexpr int32_t PreviewRows = 11;

constexpr int32_t ScreenPanelWidth = 466, ScreenPanelHeight = 370;
constexpr int32_t RowHeight = 12;
constexpr int32_t BarColour = MenuBarColour;
constexpr int32_t HeadingColour = MenuHeadingColour;
constexpr int32_t PitchSlot = 2;
// The sheet is solid, not a see-through dark box: the radar and the players
// behind it would otherwise show among the names.
constexpr int32_t SheetColour = 1;  // the darkest grey
// Also the inner width of the bar's background, which is 22 wide with a pixel of margin on each
// side.
constexpr int32_t MaxBarWidth = 20;  // a rating of 100

constexpr uint8_t Plain = TextStyle(0, taLeft);            // 0
constexpr uint8_t PlainCentred = TextStyle(0, taCentre);   // 2
constexpr uint8_t Picked = TextStyle(1, taLeft);           // 8
constexpr uint8_t PickedCentred = TextStyle(1, taCentre);  // 10
constexpr uint8_t Unavailable = TextStyle(2, taLeft);      // 16

// The number of cursor positions, "Ok" being the last: 16 names put "Ok" at 37 and give 38
// positions.
int32_t Positions(int32_t n) { return OkPosition(n) + 1; }

// A cursor out of range falls back to "Ok", where Enter changes nothing in the sheet.
int32_t ValidCursor(int32_t cursor, int32_t n) {
  return cursor >= 0 && cursor < Positions(n) ? cursor : OkPosition(n);
}

bool Starter(int32_t row) { return row <= LastStarterRow; }

bool SubstituteRow(int32_t cursor) { return cursor >= FirstSubstituteRow && cursor < FirstNamePosition; }

// A squad row the cursor may not rest on while moving up or down.
bool SkippedRow(int32_t cursor, const TTeam& team) {
  // The range test must come first, since positions from FirstNamePosition on are not squad
  // indices.
  return cursor < FirstNamePosition && Suspended(team.Squad[cursor]);
}

}  // namespace

int32_t TacticsNameCount() { return std::clamp<int32_t>(TacticsCount, 0, MaxTacticsNames); }

// With 16 names, "Ok" (37) goes to 23, the foot of the first column; with fewer than 8 it goes to
// the last play style. The first style and the head of the second column both go to the last squad
// row, and row 0 wraps to "Ok". Any other position steps back by one.
int32_t TacticsUp(int32_t cursor, int32_t n, int32_t subs_left, const TTeam& team) {
  n = std::clamp<int32_t>(n, 0, MaxTacticsNames);
  cursor = ValidCursor(cursor, n);
  // Every row suspended still ends on "Ok" within one round.
  for (int32_t steps = 0; steps < Positions(n); ++steps) {
    if (cursor == OkPosition(n))
      cursor = n >= NamesPerColumn ? LastOfFirstColumn : OkPosition(n) - 1;
    else if (cursor == FirstStylePosition(n) || (cursor == TopOfSecondColumn && n > NamesPerColumn))
      cursor = FirstNamePosition - 1;
    else
      cursor = (cursor + Positions(n) - 1) % Positions(n);
    // Checked after each step, before the suspension test: 16 steps to 15, which becomes 10, and
    // if the player there is suspended the loop goes on to 9.
    if (subs_left == 0 && SubstituteRow(cursor)) cursor = LastStarterRow;
    if (!SkippedRow(cursor, team)) break;
  }
  return cursor;
}

// With 16 names, both 23 and 31 lead to "Ok", so Down does not run from the first column into the
// second. "Ok" wraps to row 0.
int32_t TacticsDown(int32_t cursor, int32_t n, int32_t subs_left, const TTeam& team) {
  n = std::clamp<int32_t>(n, 0, MaxTacticsNames);
  cursor = ValidCursor(cursor, n);
  for (int32_t steps = 0; steps < Positions(n); ++steps) {
    // From the last name of a column to "Ok"; with no names there is no
    // last name, and the last substitute goes on to the play styles.
    const bool last_name = n > 0 && cursor == FirstStylePosition(n) - 1;
    if ((cursor == LastOfFirstColumn && n >= NamesPerColumn) || last_name)
      cursor = OkPosition(n);
    else
      cursor = (cursor + 1) % Positions(n);
    // Jumps over all the substitutes at once, from 10 to 16. With no names, 16 is already the
    // first play style.
    if (subs_left == 0 && SubstituteRow(cursor)) cursor = FirstNamePosition;
    if (!SkippedRow(cursor, team)) break;
  }
  return cursor;
}

int32_t TacticsRight(int32_t cursor, int32_t n) {
  n = std::clamp<int32_t>(n, 0, MaxTacticsNames);
  cursor = ValidCursor(cursor, n);
  if (cursor < FirstNamePosition) return cursor;
  const int32_t last_name = FirstStylePosition(n) - 1;
  // The second column may be shorter: with 11 names, 23 would go to 31 but is held at the last
  // name, 26.
  if (n > NamesPerColumn && cursor <= LastOfFirstColumn) return std::min(cursor + NamesPerColumn, last_name);
  const int32_t last_column = (n - 1) / NamesPerColumn * NamesPerColumn + FirstNamePosition;
  // The remainder gives the row within the column because FirstNamePosition is a multiple of
  // NamesPerColumn. With 16 names, 28 is row 4 and goes to 32 + 4 - 3 = 33, the second style. Rows
  // 0 to 2 lie above the styles and go to the first one. With no names the range is empty and the
  // cursor stays.
  if (cursor >= last_column && cursor <= last_name)
    return std::max(FirstStylePosition(n) + cursor % NamesPerColumn - StyleRowOffset, FirstStylePosition(n));
  return cursor;
}

int32_t TacticsLeft(int32_t cursor, int32_t n) {
  n = std::clamp<int32_t>(n, 0, MaxTacticsNames);
  cursor = ValidCursor(cursor, n);
  if (cursor < FirstNamePosition) return cursor;
  if (cursor < FirstStylePosition(n)) {
    // Only the second column has a column to its left: eight back from the
    // first would land on a squad row, past the rules that keep the cursor
    // off suspended players and, with no substitutions left, substitutes.
    return n > NamesPerColumn && cursor >= TopOfSecondColumn ? cursor - NamesPerColumn : cursor;
  }
  // A play style or "Ok" to the name level with it, or the last name; with
  // no names there is nothing to the left.
  if (n == 0) return cursor;
  // Style j is at n + 16 + j, so this gives 27 + j, the second-column name level with it. With 16
  // names, style 0 goes from 32 to 27, while "Ok" gives 32, past the names, and becomes 31. With 8
  // names or fewer the result is past the names every time, so the last one is taken.
  const int32_t to = cursor - n + 11;
  return to >= FirstStylePosition(n) ? FirstStylePosition(n) - 1 : to;
}

void SquadRowEnter(TTacticsState& state, TTeam& team, uint8_t& subs_left) {
  if (state.Cursor < 0 || state.Cursor >= FirstNamePosition) return;
  // An out-of-range Selected counts as no pick, which also keeps the exchange below within the
  // squad.
  if (state.Selected < 0 || state.Selected >= FirstNamePosition) {
    state.Selected = state.Cursor;
    return;
  }
  // Exchanges within the starters or within the substitutes are free. Picking row 3 and then 12
  // with one substitution left spends it, swaps the two, and sends the cursor to 10 because row 12
  // is now closed to it.
  if (Starter(state.Selected) != Starter(state.Cursor)) {
    if (subs_left > 0)
      subs_left -= 1;
    else
      state.Cursor = state.Selected;  // the exchange below is then with itself
  }
  // Pressing Enter twice on one row swaps it with itself, which simply drops the pick.
  std::swap(team.Squad[state.Selected], team.Squad[state.Cursor]);
  state.Selected = -1;
  if (subs_left == 0 && SubstituteRow(state.Cursor)) state.Cursor = LastStarterRow;
}

void LoadTacticsPreview(const TTeam& team) { LoadTeamTactics(team, TacticsPreview); }

// The subtraction is done in int, so a rating below 50 goes negative and is clamped to 0 instead
// of wrapping. 75 gives 25 * 2 / 5 = 10.
int32_t RatingBarWidth(uint8_t rating) { return std::clamp((rating - 50) * 2 / 5, 0, MaxBarWidth); }

// Enter comes before the arrows so that it acts on the position the last frame showed. subs_left
// is a reference, so a substitution spent by that Enter already limits Up and Down in the same
// call.
bool TacticsScreenKeys() {
  TTacticsState& s = TacticsState;
  if (s.Team < 0 || s.Team > 1 || !s.Sheet || !s.SubsLeft) return true;
  TTeam& team = *s.Sheet;
  uint8_t& subs_left = *s.SubsLeft;
  const int32_t n = TacticsNameCount();
  s.Cursor = ValidCursor(s.Cursor, n);

  if (MenuKey(mkEnter)) {
    if (s.Cursor < FirstNamePosition) {
      SquadRowEnter(s, team, subs_left);
    } else if (s.Cursor < FirstStylePosition(n)) {
      // The name must be stored before the preview is loaded, since the preview is built from the
      // team's own fields.
      SetShortString(team.Tactics, sizeof team.Tactics, TacticsNames[s.Cursor - FirstNamePosition]);
      LoadTacticsPreview(team);
    } else if (s.Cursor < OkPosition(n)) {
      team.PlayStyle = static_cast<uint8_t>(s.Cursor - FirstStylePosition(n));
      LoadTacticsPreview(team);
    } else {
      return true;
    }
  }
  if (MenuKey(mkUp)) s.Cursor = TacticsUp(s.Cursor, n, subs_left, team);
  if (MenuKey(mkDown)) s.Cursor = TacticsDown(s.Cursor, n, subs_left, team);
  if (MenuKey(mkRight)) s.Cursor = TacticsRight(s.Cursor, n);
  if (MenuKey(mkLeft)) s.Cursor = TacticsLeft(s.Cursor, n);
  return MenuKey(mkEsc);
}

namespace {

void HeadedBox(int32_t x, int32_t y, int32_t width, int32_t height, std::string_view heading) {
  DrawBevelBox(x, y, width, height);
  DrawPanel(x, y, width, 9, HeadingColour);
  DrawSmallText(x + 2, y + 1, heading, taLeft);
}

TPoint2 Point(int32_t x, int32_t y) { return {static_cast<float>(x), static_cast<float>(y)}; }

}  // namespace

void DrawTacticsScreen() {
  const TTacticsState& s = TacticsState;
  if (s.Team < 0 || s.Team > 1) return;
  // Without a sheet the match's own team and substitution count are shown; both fallbacks are
  // indexed by the slot checked above.
  const TTeam& team = s.Sheet ? *s.Sheet : MatchTeams[s.Team];
  const int32_t subs_left = s.SubsLeft ? *s.SubsLeft : SubsLeft[s.Team];
  const int32_t n = TacticsNameCount();
  const int32_t x0 = (ScreenWidth - ScreenPanelWidth) / 2, y0 = (ScreenHeight - ScreenPanelHeight) / 2;
  const int32_t pitch_x = x0 + 240, pitch_y = y0 + 16;
  const auto& preview = TacticsPreview[0];

  DrawPanel(x0, y0, ScreenPanelWidth, ScreenPanelHeight, SheetColour);
  DrawText(HalfWidth, y0 + 2, FieldText(team.Name), PlainCentred);

  BlitTiled(pitch_x, pitch_y, 216, 344, PitchSlot);
  // The two halves overlap by one row at y0 + 187, giving a single halfway line. The 132-wide
  // boxes are centred: 42 + 132 + 42 = 216.
  DrawOutline(pitch_x, pitch_y, 216, 172);
  DrawOutline(pitch_x, y0 + 187, 216, 173);
  DrawOutline(x0 + 282, pitch_y, 132, 54);
  DrawOutline(x0 + 282, y0 + 306, 132, 54);

  for (int32_t i = 0; i < PreviewRows; ++i) {
    const TTacticsPoint &from = preview[i][PreviewFrom], &to = preview[i][PreviewTo];
    DrawColourLine(Point(pitch_x + from.X / 8, pitch_y + from.Y / 8),
                   Point(pitch_x + to.X / 8, pitch_y + to.Y / 8), 0);
  }

  // The bars are drawn before the names and numbers so that the text stays on top.
  if (s.Cursor >= 0 && s.Cursor < FirstNamePosition)
    DrawPanel(x0 + 12, y0 + 27 + RowHeight * s.Cursor, 219, RowHeight, BarColour);
  if (s.Selected >= 0 && s.Selected < FirstNamePosition)
    DrawPanel(x0 + 12, y0 + 27 + RowHeight * s.Selected, 219, RowHeight, BarColour);

  // The offsets are one pixel less than the pitch corner, which centres each 3 by 3 mark on its
  // point.
  for (int32_t i = 0; i < PreviewRows; ++i)
    for (int32_t zone : {PreviewFrom, PreviewTo})
      DrawPanel(x0 + 239 + preview[i][zone].X / 8, y0 + 15 + preview[i][zone].Y / 8, 3, 3, 0);

  HeadedBox(x0 + 10, y0 + 16, 223, 206, "NO.PLAYER");
  static constexpr struct {
    const char* Heading;
    int32_t X;
  } Columns[] = {{"KEEP", 99}, {"SPEED", 123}, {"CTRL", 147}, {"TACK", 171}, {"PASS", 195}, {"SHOOT", 219}};
  // Each heading is centred on its bar: the first bar starts at 88 and is 22 wide, so its middle
  // is 99, and the next ones follow every 24 pixels.
  for (const auto& c : Columns) DrawSmallText(x0 + c.X, y0 + 17, c.Heading, taCentre);

  // The numbers go by place in the formation, so they stay put while the
  // players change rows.
  static constexpr std::string_view Numbers[PreviewRows] = {"1", "2", "3", "4",  "5", "6",
                                                            "7", "8", "9", "10", "11"};
  for (int32_t m = 0; m < PreviewRows; ++m) {
    DrawText(x0 + 17, y0 + 27 + RowHeight * m, Numbers[m], PickedCentred);
    DrawText(pitch_x + preview[m][PreviewTo].X / 8, y0 + 9 + preview[m][PreviewTo].Y / 8, Numbers[m],
             PickedCentred);
  }

  for (int32_t i = 0; i < SquadSize; ++i) {
    const TPlayerEntry& p = team.Squad[i];
    const int32_t y = y0 + 27 + RowHeight * i;
    const bool unavailable = Suspended(p) || (i > LastStarterRow && subs_left == 0);
    DrawText(x0 + 22, y, FieldText(p.Name), unavailable ? Unavailable : i == s.Selected ? Picked : Plain);
    if (Suspended(p)) {
      DrawText(x0 + 108, y, "S U S P E N D E D", Unavailable);
      continue;
    }
    // The order must match Columns above, as the two are tied by position alone.
    const struct {
      uint8_t Rating;
      int32_t Colour;
    } bars[] = {{p.Keep, 183}, {p.Speed, 250}, {p.Ctrl, 190}, {p.Tack, 254}, {p.Pass, 230}, {p.Shoot, 246}};
    for (int32_t k = 0; k < 6; ++k) DrawPanel(x0 + 88 + 24 * k, y0 + 28 + RowHeight * i, 22, 9, 0);
    for (int32_t k = 0; k < 6; ++k)
      DrawPanel(x0 + 89 + 24 * k, y0 + 29 + RowHeight * i, RatingBarWidth(bars[k].Rating), 7, bars[k].Colour);
  }

  HeadedBox(x0 + 10, y0 + 228, 126, 110, "TACTICS");
  if (s.Cursor >= FirstNamePosition && s.Cursor < FirstStylePosition(n)) {
    if (s.Cursor <= LastOfFirstColumn)
      DrawPanel(x0 + 12, y0 + 239 + RowHeight * (s.Cursor - FirstNamePosition), 60, RowHeight, BarColour);
    else
      DrawPanel(x0 + 74, y0 + 239 + RowHeight * (s.Cursor - TopOfSecondColumn), 60, RowHeight, BarColour);
  }
  const std::string_view chosen = FieldText(team.Tactics);
  for (int32_t j = 0; j < n; ++j) {
    const std::string_view name = TacticsNames[j];
    // The whole name is compared, although just its first 10 characters are drawn.
    const uint8_t style = name == chosen ? PickedCentred : PlainCentred;
    const int32_t column = j / NamesPerColumn, row = j % NamesPerColumn;
    DrawText(x0 + 42 + 62 * column, y0 + 239 + RowHeight * row, name.substr(0, 10), style);
  }

  DrawBevelBox(x0 + 10, y0 + 344, 24, 16);
  const bool on_ok = s.Cursor == OkPosition(n);
  if (on_ok) DrawPanel(x0 + 12, y0 + 346, 20, RowHeight, BarColour);
  DrawText(x0 + 23, y0 + 346, "Ok", on_ok ? PickedCentred : PlainCentred);

  HeadedBox(x0 + 142, y0 + 228, 91, 30, "PITCH");
  DrawText(x0 + 146, y0 + 241, PitchType < PitchTypeCount ? PitchOptionNames[PitchType] : "", Plain);

  HeadedBox(x0 + 142, y0 + 264, 91, 74, "PLAY STYLE");
  for (int32_t j = 0; j < PlayStyleCount; ++j) {
    // 275 is 239 plus three rows of 12, which puts style 0 level with name row 3, as TacticsLeft
    // and TacticsRight assume.
    const int32_t y = y0 + 275 + RowHeight * j;
    if (s.Cursor == FirstStylePosition(n) + j) DrawPanel(x0 + 144, y, 87, RowHeight, BarColour);
    DrawText(x0 + 188, y, TacticsStyleNames[j], team.PlayStyle == j ? PickedCentred : PlainCentred);
  }
}

// Any slot but 0 or 1 returns without opening. The cursor starts on "Ok", so an immediate Enter
// leaves. team and subs_left must outlive the call, because the state holds pointers to them
// meanwhile.
void TacticsScreen(int32_t slot, TTeam& team, uint8_t& subs_left) {
  if (slot < 0 || slot > 1) return;
  TacticsState = {slot, OkPosition(TacticsNameCount()), -1, &team, &subs_left};
  LoadTacticsPreview(team);
  BenchSuspendedStarters(team);
  MenuOpenSound();
  for (;;) {
    RunMenuFrame(DrawTacticsScreen);
    if (TacticsScreenKeys()) break;
  }
  CloseMenu(DrawTacticsScreen);
  // Cleared after CloseMenu, which is given the same drawing function and so may still need the
  // sheet. Left set, the pointers could outlast the caller's objects.
  TacticsState.Sheet = nullptr;
  TacticsState.SubsLeft = nullptr;
}

void ResetTacticsScreen() {
  TacticsState = {0, 0, -1};
  std::memset(TacticsPreview, 0, sizeof TacticsPreview);
}
