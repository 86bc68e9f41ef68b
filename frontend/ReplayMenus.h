// The main menu's "Replays" and "Highlights": the kept replays listed
// newest first, to watch or delete, and the last match's highlights played
// one after another.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "match/ReplayFile.h"

// The list of kept replays: Up and Down (Page Up and Page Down a screen at
// a time) pick one, Enter watches it, Delete (or Backspace) deletes it after
// asking, Esc goes back. Files that cannot be shown are listed to be deleted.
void ReplaysMenu();
// The highlights of the last match, each in the viewer; Esc ends them all,
// F6 keeps the one being watched among the replays. Says so when there are
// none.
void HighlightsMenu();

// ---- The list, open for tests ----
// Rows the list shows at a time; more scroll.
constexpr int32_t ReplayListRows = 20;
// One row as drawn: the home side first whatever the half.
struct TReplayRow {
  std::string Name;  // the file's name in the replays folder
  bool Sound = false;
  std::string Home, Away, Score, Minute, Date;  // a sound file's
  std::string Line;                             // what stands for a file that cannot be shown
};
TReplayRow MakeReplayRow(const TReplayEntry& entry);
// "1 Jun 2024 15:00", local time.
std::string ReplayDateText(int64_t utc_seconds);
// The first row shown so that the cursor is in view, moving the window as
// little as it can.
int32_t ReplayListTop(int32_t top, int32_t cursor, int32_t count);
// The list as the screen holds it (rows, cursor, first row shown).
const std::vector<TReplayRow>& ReplayListRowsShown();
int32_t ReplayListCursor();
int32_t ReplayListFirstShown();
// One frame of the "No highlights" panel at the panel origin.
void DrawNoHighlights();
