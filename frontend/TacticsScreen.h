// The tactics screen: a team reorders its squad (which is also how it
// substitutes), picks its tactics file and its play style, and sees the
// file's formation on a small pitch. Opened before kick-off for each human
// side and at a stoppage when a side asks for it; the changes go straight
// into the team's record in MatchTeams, and the caller reloads both
// teams' tactics afterwards.
#pragma once
#include <cstdint>

#include "data/Tactics.h"
#include "data/TeamSet.h"

// The screen's record, kept with the menus' records.
struct TTacticsState {
  int32_t Team;      // team slot 0 or 1
  int32_t Cursor;    // a cursor position (below)
  int32_t Selected;  // squad row picked for an exchange, -1 for none
  // The team sheet being edited and its substitutions left: a copy the
  // caller hands over, never the match's own record. Without one the
  // screen shows the match's team and edits nothing.
  TTeam* Sheet = nullptr;
  uint8_t* SubsLeft = nullptr;
};
extern TTacticsState TacticsState;

// Cursor positions, for n tactics names: 0..15 the squad rows (0 the
// keeper, 1..10 the starters, 11..15 the substitutes), 16..n + 15 the
// names, n + 16..n + 20 the play styles, n + 21 "Ok".
constexpr int32_t FirstNamePosition = SquadSize;
constexpr int32_t NamesPerColumn = 8;
constexpr int32_t FirstStylePosition(int32_t n) { return n + FirstNamePosition; }
constexpr int32_t OkPosition(int32_t n) { return n + FirstNamePosition + PlayStyleCount; }

// The play styles as this screen names them, 0..4 (the statistics panel
// has its own upper-case ones).
extern const char* const TacticsStyleNames[PlayStyleCount];

// The formation on the small pitch: the chosen file bent by the play
// style, in file units; block 0 is shown. Kept apart from TeamTactics so
// that a match under way keeps its own tables while the screen is open.
extern TTeamTactics TacticsPreview;

// TacticsCount kept to what TacticsNames holds (0..16).
int32_t TacticsNameCount();

// One press of each arrow from cursor, for n names. Up and Down skip
// suspended squad rows, and with no substitutions left never stop on a
// substitute row. Left and Right act on the names, play styles and "Ok"
// only.
int32_t TacticsUp(int32_t cursor, int32_t n, int32_t subs_left, const TTeam& team);
int32_t TacticsDown(int32_t cursor, int32_t n, int32_t subs_left, const TTeam& team);
int32_t TacticsRight(int32_t cursor, int32_t n);
int32_t TacticsLeft(int32_t cursor, int32_t n);

// Enter on a squad row: the first press picks the row, the second
// exchanges the two; an exchange between a starter and a substitute uses
// one of subs_left, and with none left it does not happen.
void SquadRowEnter(TTacticsState& state, TTeam& team, uint8_t& subs_left);

// When the screen opens, BenchSuspendedStarters (data/TeamSet.h).

// The preview loaded from the team's own tactics name and play style.
void LoadTacticsPreview(const TTeam& team);

// The width of a rating bar: (rating - 50) * 2 div 5, kept inside its
// 20-pixel background for ratings outside 50..100.
int32_t RatingBarWidth(uint8_t rating);

// One frame's keys, in the screen's order (Enter, Up, Down, Right, Left,
// Esc); true when the screen is to close.
bool TacticsScreenKeys();
// One frame of the screen, for RunOverlayFrame.
void DrawTacticsScreen();

// Runs the screen for team slot 0 or 1 until "Ok" or Esc, editing the
// sheet and substitutions left handed over.
void TacticsScreen(int32_t slot, TTeam& team, uint8_t& subs_left);

// The record and the preview as before any screen (tests).
void ResetTacticsScreen();
