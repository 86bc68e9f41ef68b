/*
 * Runs two blocking screens over the replay files: a scrolling list to watch or delete them, and a
 * run through the highlights one after another. The list lives in one file-level record that the
 * key loop changes and the drawing function reads; each turn of the loop draws a frame first and
 * then handles its keys. Rows are rebuilt on opening and after a deletion, and the cursor and
 * scroll position are then brought back into range. Both screens play a file in the same order:
 * begin the show, read the whole file, set up the match, watch, and end the show.
 */
#include "frontend/ReplayMenus.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "base/DebugLog.h"
#include "frontend/Menu.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "graphics/FrameClock.h"
#include "graphics/Panels.h"
#include "input/Keys.h"
#include "match/ReplayShow.h"
#include "platform/Files.h"
#include "platform/Win.h"

namespace {

// ---- The list's layout (screen coordinates from the panel's corner) ----
constexpr int32_t ListWidth = 540;
constexpr int32_t RowHeight = 10;
constexpr int32_t HomeLeft = 10, HomeRight = 196;  // the home side's name, right-aligned
constexpr int32_t ScoreCentre = 219;
constexpr int32_t AwayLeft = 242, AwayRight = 392;
constexpr int32_t MinuteRight = 436;
constexpr int32_t DateRight = ListWidth - 10;
constexpr int32_t HelpHeight = 26;
constexpr int32_t MinRowsShown = 3;
constexpr const char* ListHelp = "Enter watches - Delete deletes - Esc goes back";
constexpr const char* EmptyHelp = "Esc goes back";

// Cursor and Top index Rows. While there are rows, Cursor is a valid index less than
// ReplayListRows below Top; with none, both are 0. Code that changes Rows or Cursor must restore
// this through ReplayListTop.
struct TListScreen {
  std::vector<TReplayRow> Rows;
  int32_t Cursor = 0, Top = 0;
  bool Asking = false;  // Delete pressed: Enter deletes, Esc keeps
  std::string Message;  // said on the help line until the next key
};
TListScreen List;

std::string TeamName(const TTeam& team) { return std::string(FieldText(team.Name)); }

// As many rows as there are replays, up to a screenful; a few at least.
int32_t RowsShown() {
  return std::clamp(static_cast<int32_t>(List.Rows.size()), MinRowsShown, ReplayListRows);
}

// The 24 pixels are 16 above the first row and 8 below the last, so 20 rows give 224.
// DrawReplayList starts its rows at the same 16.
int32_t ListHeight() { return RowHeight * RowsShown() + 24; }

// After the last of 7 rows is deleted, Cursor 6 is clamped to 5; an empty list gives 0, because
// the upper bound is held at 0. Message is left alone, so DeleteChosen can set it before
// reloading.
void LoadList() {
  List.Rows.clear();
  for (const TReplayEntry& e : ListKeptReplays()) List.Rows.push_back(MakeReplayRow(e));
  const auto count = static_cast<int32_t>(List.Rows.size());
  List.Cursor = std::clamp(List.Cursor, 0, std::max(count - 1, 0));
  List.Top = ReplayListTop(List.Top, List.Cursor, count);
}

void DrawReplayList() {
  const int32_t w = ListWidth, h = ListHeight();
  const int32_t x0 = (ScreenWidth - w) / 2, y0 = (ScreenHeight - h - HelpHeight - 2) / 2;
  DrawDarkPanel(x0, y0, w, h);
  DrawBevelBox(x0 + 6, y0 + 6, w - 12, h - 12);
  DrawPanel(x0 + 6, y0 + 6, w - 12, 9, MenuHeadingColour);
  DrawSmallText(x0 + w / 2, y0 + 7, "REPLAYS", taCentre);
  const auto count = static_cast<int32_t>(List.Rows.size());
  // With 45 replays and Top at 25 this reads "26-45 OF 45".
  if (count > ReplayListRows) {
    char shown[40];
    std::snprintf(shown, sizeof shown, "%d-%d OF %d", static_cast<int>(List.Top + 1),
                  static_cast<int>(std::min(List.Top + ReplayListRows, count)), static_cast<int>(count));
    DrawSmallText(x0 + w - 10, y0 + 7, shown, taRight);
  }
  if (count == 0) DrawText(x0 + w / 2, y0 + 15 + RowHeight, "No replays kept", taCentre);
  for (int32_t r = 0; r < ReplayListRows && List.Top + r < count; ++r) {
    const int32_t i = List.Top + r;
    const TReplayRow& row = List.Rows[static_cast<size_t>(i)];
    const int32_t y = y0 + 16 + RowHeight * r;
    const bool on = i == List.Cursor;
    if (on) DrawPanel(x0 + 8, y, w - 16, RowHeight, MenuBarColour);
    const int32_t strip = on ? 1 : 0;
    const int32_t ty = y - 1;
    if (!row.Sound) {
      DrawText(x0 + HomeLeft, ty, FitText(row.Line, w - 2 * HomeLeft), TextStyle(on ? 1 : 2, taLeft));
      continue;
    }
    DrawText(x0 + HomeRight, ty, FitText(row.Home, HomeRight - HomeLeft), TextStyle(strip, taRight));
    DrawText(x0 + ScoreCentre, ty, row.Score, TextStyle(1, taCentre));
    DrawText(x0 + AwayLeft, ty, FitText(row.Away, AwayRight - AwayLeft), TextStyle(strip, taLeft));
    DrawText(x0 + MinuteRight, ty, row.Minute, TextStyle(strip, taRight));
    DrawText(x0 + DateRight, ty, row.Date, TextStyle(strip, taRight));
  }
  // What the keys do, and what the screen has to say, under the list.
  const int32_t hy = y0 + h + 2;
  DrawDarkPanel(x0, hy, w, HelpHeight);
  // A view of List.Message or of a literal, both of which outlive the drawing. The delete question
  // goes before a message, and a message before the standing hint.
  std::string_view said = List.Message;
  if (List.Asking) {
    said = "Delete this replay ?  Enter deletes it - Esc keeps it";
  } else if (said.empty()) {
    said = count == 0 ? "Replays kept from the highlights show here" : "Choose a replay to watch";
  }
  DrawText(ScreenWidth / 2, hy, FitText(said, w - 8), TextStyle(1, taCentre));
  if (!List.Asking) DrawText(ScreenWidth / 2, hy + 12, count == 0 ? EmptyHelp : ListHelp, taCentre);
}

// The row must stay in List.Rows throughout, so nothing here may reload the list. EndReplayShow
// runs whether or not the file could be read, to match BeginReplayShow.
void Watch(TReplayRow& row) {
  TReplayShowKeep keep;
  BeginReplayShow(keep);
  TReplayHeader header;
  const ReplayFault fault = ReadReplayFile(ReplayFolder + row.Name, header);
  if (fault == ReplayFault::None) {
    ShowReplayMatch(header);
    WatchLoadedReplay(nullptr);  // already kept: F6 has nothing to do
  } else {
    // The frames were found wanting only now: listed as such from here on.
    row.Sound = false;
    row.Line = MakeReplayRow({row.Name, fault, {}}).Line;
    List.Message = row.Name + " is " + ReplayFaultText(fault) + ": it can only be deleted";
  }
  EndReplayShow(keep, DrawReplayList);
}

// Needs at least one row, which holds because Asking is set only when the list is not empty. The
// list is reloaded even when the deletion fails.
void DeleteChosen() {
  const std::string name = List.Rows[static_cast<size_t>(List.Cursor)].Name;
  List.Message = plat::DeleteGameFile(ReplayFolder + name) ? "Deleted" : name + " could not be deleted";
  LoadList();
}

// ---- Highlights ----

struct THighlightRun {
  std::string Watching;  // the file being watched
  bool Kept = false;     // F6 already kept it
};
// Kept at file level because KeepForGood is handed over as a callback without arguments and has no
// other way to learn which file is playing.
THighlightRun Run;

// F6: the highlight being watched copied, as it is, among the kept replays.
void KeepForGood() {
  // A second press after a success does nothing; after a failure Kept is still false, so F6 tries
  // again.
  if (Run.Kept) return;
  const auto bytes = plat::ReadWholeFile(Run.Watching);
  const std::string name = NextKeptReplayName();
  // The order of the tests matters: bytes is checked before it is dereferenced, and an empty name
  // stops the write.
  Run.Kept = bytes && !name.empty() && plat::WriteFileReplacing(name, bytes->data(), bytes->size());
  if (!Run.Kept) ReportFailure("A highlight could not be kept: " + Run.Watching);
  ShowReplayNote(Run.Kept ? "Kept in Replays" : "Could not be kept");
}

}  // namespace

std::string ReplayDateText(int64_t utc_seconds) {
  static constexpr const char* Months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const auto t = static_cast<std::time_t>(utc_seconds);
  std::tm local{};
  // An empty text stands for a time that cannot be converted; the month is checked because it
  // indexes Months.
  if (!localtime_r(&t, &local) || local.tm_mon < 0 || local.tm_mon > 11) return "";
  char text[40];
  std::snprintf(text, sizeof text, "%d %s %d %02d:%02d", local.tm_mday, Months[local.tm_mon],
                local.tm_year + 1900, local.tm_hour, local.tm_min);
  return text;
}

// A faulty entry returns early with Sound false and just Name and Line filled, so its header is
// not looked at.
TReplayRow MakeReplayRow(const TReplayEntry& e) {
  TReplayRow row;
  row.Name = e.Name;
  switch (e.Fault) {
    case ReplayFault::None: break;
    case ReplayFault::Foreign: row.Line = "not a replay: " + e.Name; return row;
    case ReplayFault::OtherVersion: row.Line = "another version: " + e.Name; return row;
    default: row.Line = "damaged: " + e.Name; return row;
  }
  const TReplayHeader& h = e.Header;
  // HalfNumber 1 puts the home side in slot 1 and the away side in slot 0; HalfNumber 2 swaps
  // them. Names and scores must use the same slot.
  const int home = h.HalfNumber % 2;  // the slot the home side was in
  row.Sound = true;
  row.Home = TeamName(h.Teams[home]);
  row.Away = TeamName(h.Teams[1 - home]);
  row.Score = std::to_string(h.Score[home]) + " - " + std::to_string(h.Score[1 - home]);
  row.Minute = std::to_string(h.Minute) + " min";
  row.Date = ReplayDateText(h.Kept);
  return row;
}

// With 45 rows and top 0, cursor 20 moves top to 1 and cursor 44 moves it to 25. The final clamp
// keeps the last screen full when rows disappear: top 25 with 44 rows becomes 24. Lists of 20 or
// fewer stay at 0.
int32_t ReplayListTop(int32_t top, int32_t cursor, int32_t count) {
  if (cursor < top) top = cursor;
  if (cursor >= top + ReplayListRows) top = cursor - ReplayListRows + 1;
  return std::clamp(top, 0, std::max(count - ReplayListRows, 0));
}

// A menu panel like the others, the message on an opaque box so that no
// line of the pitch runs through it.
void DrawNoHighlights() {
  DrawMenuFrame(44, 124, 1, "HIGHLIGHTS");
  DrawPanelBox(46, MenuFirstRow, 120, MenuRowHeight, 0);
  DrawPanelText(106, MenuFirstRow, "No highlights", taCentre);
}

const std::vector<TReplayRow>& ReplayListRowsShown() { return List.Rows; }
int32_t ReplayListCursor() { return List.Cursor; }
int32_t ReplayListFirstShown() { return List.Top; }

void ReplaysMenu() {
  List = TListScreen{};
  LoadList();
  MenuOpenSound();
  for (;;) {
    RunMenuFrame(DrawReplayList);
    const auto count = static_cast<int32_t>(List.Rows.size());
    // The question takes over the keys: the continue keeps Esc from also closing the menu and
    // Enter from also starting a replay.
    if (List.Asking) {
      if (MenuKey(mkEnter)) {
        List.Asking = false;
        DeleteChosen();
      } else if (MenuKey(mkEsc)) {
        List.Asking = false;
      }
      continue;
    }
    // Later tests override earlier ones, so a page key wins over an arrow in the same frame.
    int32_t step = 0;
    if (MenuKey(mkUp)) step = -1;
    if (MenuKey(mkDown)) step = 1;
    if (KeyPressed(plat::VK_PRIOR)) step = -ReplayListRows;
    if (KeyPressed(plat::VK_NEXT)) step = ReplayListRows;
    // With 30 rows, Up from 0 gives (0 - 1 + 30) % 30 = 29, while Page Down from 15 stops at 29.
    // An empty list must not get here, as the wrap would divide by zero.
    if (step != 0 && count > 0) {
      List.Message.clear();
      // A step of one wraps round; a page stops at either end.
      if (step == 1 || step == -1)
        List.Cursor = (List.Cursor + step + count) % count;
      else
        List.Cursor = std::clamp(List.Cursor + step, 0, count - 1);
      List.Top = ReplayListTop(List.Top, List.Cursor, count);
    }
    if (MenuKey(mkDelete) && count > 0) {
      List.Message.clear();
      List.Asking = true;
    }
    if (MenuKey(mkEsc)) {
      CloseMenu(DrawReplayList);
      return;
    }
    if (MenuKey(mkEnter) && count > 0) {
      TReplayRow& row = List.Rows[static_cast<size_t>(List.Cursor)];
      if (row.Sound)
        Watch(row);
      else
        List.Message = row.Line + " - Delete deletes it";
    }
  }
}

// Headers are read first to learn whether there is anything to show. The full read later can still
// fail, and such a file is reported and passed over without ending the run.
void HighlightsMenu() {
  std::vector<std::string> shown;
  for (const std::string& name : HighlightFiles()) {
    TReplayHeader header;
    if (ReadReplayHeader(ReplayFolder + name, header) == ReplayFault::None) shown.push_back(name);
  }
  if (shown.empty()) {
    // Said in a panel that slides in like a menu's, until Enter, Esc or Space.
    MenuOpenSound();
    for (;;) {
      RunMenuFrame(DrawNoHighlights);
      const bool enter = MenuKey(mkEnter), esc = MenuKey(mkEsc), space = KeyPressed(plat::VK_SPACE) != 0;
      if (enter || esc || space) break;
    }
    CloseMenu(DrawNoHighlights);
    return;
  }
  // One begin and end pair encloses the whole run, so leaving the loop early must still reach
  // EndReplayShow.
  TReplayShowKeep keep;
  BeginReplayShow(keep);
  for (const std::string& name : shown) {
    // Set before watching starts, so that F6 copies this file and Kept starts afresh for each
    // highlight.
    Run = THighlightRun{ReplayFolder + name, false};
    TReplayHeader header;
    const ReplayFault fault = ReadReplayFile(Run.Watching, header);
    if (fault != ReplayFault::None) {
      ReportFailure("A highlight was not shown: " + Run.Watching + " is " + ReplayFaultText(fault));
      continue;
    }
    ShowReplayMatch(header);
    if (!WatchLoadedReplay(KeepForGood)) break;  // Esc ends the whole run
  }
  Run = THighlightRun{};
  EndReplayShow(keep, nullptr);
}
