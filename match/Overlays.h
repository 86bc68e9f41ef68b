// What is drawn over the match view: the score panel with the clock, the
// names of the two players under control, the blinking replay sign, the goal
// message, the radar map of the pitch, and the statistics panel that slides
// in while the match is paused. The score panel's texts are written into
// the top half of texture page 9 (the score page) whenever they change.
// Teams, names, score and marked players are those of what the scene shows
// (match/SceneView.h): the live match, or a replay over the match it was
// kept in.
#pragma once
#include <cstdint>

#include "data/TeamSet.h"

// A text drawn every frame over the match view (the clock is entry 0). The
// text is referenced, not copied: it may change between frames.
struct TScreenText {
  const char* Text;  // ended by a zero byte
  int32_t X, Y;
  uint8_t Spare;  // not read
};
constexpr int32_t MaxScreenTexts = 4;
extern TScreenText ScreenTexts[MaxScreenTexts];
extern int32_t ScreenTextCount;
// The score panel's width, set by BuildScorePage.
extern int32_t ScoreWidth;

extern const char* const PlayStyleNames[PlayStyleCount];  // "VERY DEFENSIVE" .. "VERY ATTACKING"

// Appends to ScreenTexts; false, with nothing added, when it is full.
bool AddScreenText(int32_t x, int32_t y, const char* text, uint8_t spare);
// Rewrites rows 0..127 of the score page: the two team sheets (rows 10i)
// and the score line (row 113) with a team's name in colour strip 2 while
// its tactics request waits; then ScoreWidth, and the pages sent again.
void BuildScorePage();
// The per-frame overlay: score panel, clock and other screen texts, the
// names of the players under control, the replay sign, the goal message.
void DrawMatchOverlay();
// The pitch map in the top-left corner: a dot per player in the team
// colours and the ball as a cross flashing white and black. Officials are
// not shown, nor anything outside the stadium walls (nothing at all with no
// match on the scene); a dot is never written outside the screen.
void DrawRadar();
// The statistics panel at the panel origin: status, score, line-ups with
// goals and cards, territory and possession bars, match statistics, pitch,
// referee and wind.
void DrawStatsPanel();

// No screen texts, score width 0 (tests).
void ResetOverlays();
