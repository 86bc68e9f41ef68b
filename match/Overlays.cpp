#include "match/Overlays.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "match/FigureSync.h"
#include "base/Counter.h"
#include "base/IntMath.h"
#include "engine3d/Kits.h"
#include "engine3d/Model.h"
#include "graphics/Blit.h"
#include "graphics/Display.h"
#include "graphics/Draw2D.h"
#include "graphics/Font.h"
#include "graphics/FrameClock.h"
#include "graphics/Glide.h"
#include "graphics/Images.h"
#include "graphics/Panels.h"
#include "match/Match.h"
#include "match/SceneView.h"
#include "sim/World.h"

TScreenText ScreenTexts[MaxScreenTexts];
int32_t ScreenTextCount = 0;
int32_t ScoreWidth = 0;

const char* const PlayStyleNames[PlayStyleCount] = {"VERY DEFENSIVE", "DEFENSIVE", "MODERATE", "ATTACKING",
                                                    "VERY ATTACKING"};

namespace {

// ---- Texts without allocation ----

// A player of the match the scene names.
std::string_view PlayerName(int32_t slot, int32_t index) {
  if (slot < 0 || slot > 1 || index < 0 || index >= SquadSize) return {};
  return FieldText(ShownMatch().MatchTeams[slot].Squad[index].Name);
}

// A line of text put together in place.
struct TTextLine {
  char Chars[64];
  size_t Length = 0;

  TTextLine& Add(std::string_view s) {
    const size_t n = std::min(s.size(), sizeof Chars - Length);
    std::memcpy(Chars + Length, s.data(), n);
    Length += n;
    return *this;
  }
  TTextLine& Add(int32_t v) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    return Add(std::string_view(digits, static_cast<size_t>(end - digits)));
  }
  std::string_view View(size_t limit = sizeof Chars) const { return {Chars, std::min(Length, limit)}; }
};

// ---- Score page and panel ----

constexpr int32_t ClockRoom = 23;  // the clock's x from the right edge
constexpr int32_t ClockBoxWidth = 26;
constexpr int32_t ScoreLineRow = 113;
constexpr int32_t SheetRowHeight = 10;
constexpr int32_t SheetWidth = 80;  // each team sheet's column in the page
constexpr int32_t SheetRows = 11;
constexpr int32_t PageClearRows = 128;
constexpr int32_t ScorePanelTone = -72;
constexpr uint8_t RequestStyle = TextStyle(2, taLeft);  // a team waiting for its tactics screen

// The score line's columns of the page left to the two names, beside the
// score and the gaps: the line ends inside the page.
constexpr int32_t ScoreLineNameRoom = PageSize - 13;

// Two names sharing room pixels: both whole while they fit; else the
// shorter keeps its width when it needs no more than half, and the other
// is cut to what is left; else each is cut to half.
void FitNamesSharing(std::string_view& a, std::string_view& b, int32_t room) {
  const int32_t wa = TextWidth(a), wb = TextWidth(b);
  if (wa + wb <= room) return;
  const int32_t half = room / 2;
  a = FitText(a, wb <= room - half ? room - wb : std::min(wa, half));
  b = FitText(b, room - TextWidth(a));
}

// ---- Statistics panel ----

constexpr int32_t StatsPanelHeight = 419;
// The frames' edges, and the two teams' columns either side of the score
// and the shirt numbers.
constexpr int32_t StatsLeft = 20, StatsRight = 194;
constexpr int32_t HomeNameRight = 92, AwayNameLeft = 120;
constexpr uint8_t HeadingColour = 255;
constexpr uint8_t BookedColour = 251;
constexpr uint8_t SentOffColour = 221;
constexpr int32_t BarSpan = 130;  // pixels of a full bar
constexpr uint32_t ArrowColour = 0xFFFFFF;

void HeadingBar(int32_t x, int32_t y, int32_t width) { DrawPanelBox(x, y, width, 9, HeadingColour); }

void DrawPanelNumber(int32_t x, int32_t y, int32_t v, uint8_t style) {
  DrawPanelText(x, y, TTextLine().Add(v).View(), style);
}

const char* StatusText() {
  const TMatchState& m = ShownMatch();
  if (Paused) return "PAUSED";
  if (m.GoldenGoal) return "GOLDEN GOAL";
  if (m.GamePhase == gpHalfTime) return "HALF TIME";
  if (m.GamePhase == gpFullTime) return "FULL TIME";
  return m.HalfNumber == 0 ? "1ST HALF" : "2ND HALF";
}

// A team colour for the bars: the palette index in its low byte.
int32_t BarColour(int32_t slot) { return static_cast<int32_t>(TeamColour[slot] & 0xFF); }

// Round(130 x part / whole), nearest with halves to even; a whole of 0
// (counts that never started) gives `none`.
int32_t BarShare(int32_t part, int64_t whole, int32_t none) {
  if (whole == 0) return none;
  return RoundToInt(static_cast<float>(BarSpan) * static_cast<float>(part) / static_cast<float>(whole));
}

void DrawBars() {
  const TMatchState& m = ShownMatch();
  const int32_t left = BarColour(m.HalfNumber & 1), right = BarColour(1 - (m.HalfNumber & 1));
  // Territory: the two ends and the middle third.
  const int64_t n = int64_t{m.Territory[0]} + m.Territory[1] + m.Territory[2];
  const int32_t a = BarShare(m.Territory[0], n, 0), b = BarShare(m.Territory[1], n, 0);
  DrawPanelNumber(31, 245, a * 100 / BarSpan, taCentre);
  DrawPanel(PanelX + 41, PanelY + 247, a, 8, left);
  DrawPanel(PanelX + 173 - b, PanelY + 247, b, 8, right);
  DrawPanelNumber(183, 245, b * 100 / BarSpan, taCentre);
  DrawPanel(PanelX + 37 + a, PanelY + 247, BarSpan - a - b, 8, 0);
  DrawPanelNumber(a + (BarSpan - a - b) / 2 + 41, 245, 100 - (a + b) * 100 / BarSpan, taCentre);
  // Possession: no time of either side yet counts as even.
  const int64_t total = int64_t{m.PossessionTime[0]} + m.PossessionTime[1];
  const int32_t p0 = BarShare(m.PossessionTime[0], total, BarSpan / 2);
  const int32_t p = p0 * 100 / BarSpan;
  DrawPanelNumber(31, 272, p, taCentre);
  DrawPanel(PanelX + 41, PanelY + 274, p0 + 1, 8, left);
  DrawPanel(PanelX + 43 + p0, PanelY + 274, BarSpan - p0, 8, right);
  DrawPanelNumber(183, 272, 100 - p, taCentre);
}

void DrawLineUps() {
  const TMatchState& m = ShownMatch();
  for (int32_t i = 0; i < SheetRows; ++i) {
    const int32_t y = 110 + 11 * i;
    DrawPanelNumber(106, y, i + 1, TextStyle(1, taCentre));
    DrawPanelText(92, y, PlayerName(0, i), taRight);
    DrawPanelText(120, y, PlayerName(1, i), taLeft);
    const TPlayerEntry& home = m.MatchTeams[0].Squad[i];
    const TPlayerEntry& away = m.MatchTeams[1].Squad[i];
    if (home.MatchGoals > 0) DrawPanelNumber(28, y, home.MatchGoals, taRight);
    if (away.MatchGoals > 0) DrawPanelNumber(184, y, away.MatchGoals, taLeft);
    for (int32_t slot = 0; slot < 2; ++slot) {
      const uint8_t bookings = m.MatchTeams[slot].Squad[i].Bookings;
      if (bookings != 1 && bookings != 2) continue;
      DrawPanel(PanelX + (slot == 0 ? 94 : 113), PanelY + 112 + 11 * i, 5, 7,
                bookings == 1 ? BookedColour : SentOffColour);
    }
  }
}

void DrawTactics(int32_t slot, int32_t x) {
  const TMatchState& m = ShownMatch();
  const TTeam& team = m.MatchTeams[slot];
  TTextLine line;
  line.Add(FieldText(team.Tactics)).Add(" ");
  if (team.PlayStyle < PlayStyleCount) line.Add(PlayStyleNames[team.PlayStyle]);
  DrawPanelSmallText(x, 100, line.View(), taCentre);
}

void DrawWind() {
  const TMatchState& m = ShownMatch();
  DrawPanelBevel(20, 346, 70, 62);
  HeadingBar(20, 346, 70);
  const auto squared = static_cast<float>(int64_t{m.WindX} * m.WindX + int64_t{m.WindY} * m.WindY);
  const int32_t s = RoundToInt(0.5f * std::sqrt(squared));
  DrawPanelSmallText(22, 347, TTextLine().Add("WIND ").Add(s).Add(" MS").View(), taLeft);
  if (s == 0) {
    DrawPanelText(55, 377, "none", taCentre);
    return;
  }
  ClipActive = true;
  const float cx = static_cast<float>(PanelX + 54), cy = static_cast<float>(PanelY + 380);
  const auto fx = static_cast<float>(m.WindX / 4), fy = static_cast<float>(m.WindY / 4);
  DrawFlatTriangle({cx - fy, cy + fx}, {cx + fy, cy - fx},
                   {cx + 1.0f + static_cast<float>(m.WindX), cy + static_cast<float>(m.WindY)}, ArrowColour);
}

// ---- Radar ----

// The locked back buffer; every plot is tested against the screen.
struct TRadarTarget {
  uint16_t* Pixels;
  int32_t StrideWords;
  int32_t Width, Height;

  void Set(int32_t x, int32_t y, uint16_t c) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return;
    Pixels[static_cast<size_t>(y) * static_cast<size_t>(StrideWords) + static_cast<size_t>(x)] = c;
  }
};

// A 2 x 2 dot with a shadow below and to the right.
void PlotDot(const TRadarTarget& to, int32_t x, int32_t y, uint16_t c) {
  to.Set(x, y, c);
  to.Set(x + 1, y, c);
  to.Set(x, y + 1, c);
  to.Set(x + 1, y + 1, c);
  to.Set(x + 2, y + 1, 0);
  to.Set(x + 1, y + 2, 0);
  to.Set(x + 2, y + 2, 0);
}

// A five-pixel cross with a shadow.
void PlotCross(const TRadarTarget& to, int32_t x, int32_t y, uint16_t c) {
  to.Set(x, y - 1, c);
  to.Set(x - 1, y, c);
  to.Set(x, y, c);
  to.Set(x + 1, y, c);
  to.Set(x, y + 1, c);
  to.Set(x + 1, y + 1, 0);
  to.Set(x + 2, y + 1, 0);
  to.Set(x + 1, y + 2, 0);
}

// Scene position to radar pixels.
int32_t RadarAt(int32_t scene) { return scene >> 8; }

// Only what stands within the stadium walls is on the radar's map: with no
// match on the scene the figures and the ball wait at the world's corner,
// which would put them in the screen's top-left corner.
bool OnRadar(const Vec3& pos) {
  return pos.x >= (WallLowX >> 6) && pos.x <= (WallHighX >> 6) && pos.y >= (WallLowY >> 6) &&
         pos.y <= (WallHighY >> 6);
}

constexpr int32_t PlayerActors = 22;  // slots 0..10 team slot 0, 11..21 team slot 1

}  // namespace

bool AddScreenText(int32_t x, int32_t y, const char* text, uint8_t spare) {
  if (ScreenTextCount >= MaxScreenTexts) return false;
  ScreenTexts[ScreenTextCount++] = {text, x, y, spare};
  return true;
}

void BuildScorePage() {
  ScreenTexts[0].X = ScreenWidth - ClockRoom;
  TPictureSlot& page = PictureSlots[ScorePageSlot];
  // Rows 0..127 from the top are the last 128 stored rows.
  if (page.Page && page.Width == PageSize && page.Height == PageSize)
    std::memset(page.Page + PageBytes - static_cast<size_t>(PageClearRows) * PageSize, 0,
                static_cast<size_t>(PageClearRows) * PageSize);
  for (int32_t i = 0; i < SheetRows; ++i) {
    WriteTextToPage(0, SheetRowHeight * i, PlayerName(0, i), taLeft);
    WriteTextToPage(2 * SheetWidth, SheetRowHeight * i, PlayerName(1, i), taRight);
  }
  const TMatchState& shown = ShownMatch();
  TTextLine score;
  score.Add(shown.Score[0]).Add(" ").Add(shown.Score[1]);
  std::string_view home = FieldText(shown.MatchTeams[0].Name), away = FieldText(shown.MatchTeams[1].Name);
  FitNamesSharing(home, away, ScoreLineNameRoom - TextWidth(score.View()));
  int32_t x = 4;
  x += WriteTextToPage(x, ScoreLineRow, home, TacticsRequests & 1 ? RequestStyle : 0) + 4;
  x += WriteTextToPage(x, ScoreLineRow, score.View(), TextStyle(1, taLeft)) + 4;
  x += WriteTextToPage(x, ScoreLineRow, away, TacticsRequests & 2 ? RequestStyle : 0) + 4;
  ScoreWidth = x + 25;
  DownloadTextures();
}

void DrawMatchOverlay() {
  // A text in the clock's place that reaches further left than the clock
  // (a replay's "view3") widens the clock's box, and the score panel moves
  // left to keep clear of it.
  const bool clock_text = ScreenTextCount > 0 && ScreenTexts[0].Text;
  const int32_t shift = clock_text ? std::max(0, ScreenWidth - ClockRoom - ScreenTexts[0].X) : 0;
  const int32_t score_x = ScreenWidth - ScoreWidth - shift;
  DrawPanel(score_x + 1, 4, ScoreWidth - 28, 14, ScorePanelTone);
  DrawPanel(ScreenWidth - ClockBoxWidth - shift, 4, ClockBoxWidth + shift, 14, ScorePanelTone);
  BlitKeyed(ScorePageSlot, score_x, 7, 0, ScoreLineRow, ScoreWidth - 28, SheetRowHeight);
  // The marked players' names, from the team sheets in the page.
  BlitKeyed(ScorePageSlot, 3, ScreenHeight - 10, 0, SheetRowHeight * SceneView.MarkedEntry[0], SheetWidth,
            SheetRowHeight);
  BlitKeyed(ScorePageSlot, ScreenWidth - 83, ScreenHeight - 10, SheetWidth,
            SheetRowHeight * SceneView.MarkedEntry[1], SheetWidth, SheetRowHeight);
  // The replay sign: 32 frames shown, 32 hidden.
  if (ReplayRequested && (FrameCount & 32) != 0)
    BlitKeyed(FontPageSlot, ScreenWidth - 48, 32, 224, 224, 32, 32);
  for (int32_t i = 0; i < ScreenTextCount; ++i)
    if (ScreenTexts[i].Text) DrawGlyphs(ScreenTexts[i].X, ScreenTexts[i].Y, ScreenTexts[i].Text, 0);
  const TMatchState& m = ShownMatch();
  if (m.GamePhase == gpOpenPlay && m.PhaseStep == 2 && m.BallTeam <= 1) {
    TTextLine message;
    if (m.OwnGoal)
      message.Add(PlayerName(1 - m.BallTeam, m.BallPlayer)).Add(" Own Goal !");
    else
      message.Add(PlayerName(m.BallTeam, m.BallPlayer)).Add(" Scores !");
    DrawText(HalfWidth, HalfHeight, message.View(m.OwnGoal ? 26 : 24), taCentre);
  }
}

void DrawRadar() {
  SetRenderMode(rmFlat);
  Glide.grConstantColorValue(0);
  // Touchlines, goal lines, halfway line and both penalty areas of a
  // 108 x 172 pitch with its corner at (12, 12).
  DrawHLine(12, 12, 108);
  DrawHLine(12, 98, 108);
  DrawHLine(12, 184, 108);
  DrawVLine(12, 12, 172);
  DrawVLine(120, 12, 172);
  DrawHLine(33, 39, 66);
  DrawVLine(33, 12, 27);
  DrawVLine(99, 12, 27);
  DrawHLine(33, 157, 66);
  DrawVLine(33, 157, 27);
  DrawVLine(99, 157, 27);
  GrLfbInfo info{};
  info.size = sizeof info;
  if (!Glide.grLfbLock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER, GV_LFBWRITEMODE_555, GV_ORIGIN_UPPER_LEFT, 0,
                       &info) ||
      !info.lfbPtr)
    return;
  const auto stride = static_cast<int32_t>(info.strideInBytes / sizeof(uint16_t));
  const TRadarTarget target{static_cast<uint16_t*>(info.lfbPtr), stride, std::min(ScreenWidth, stride),
                            ScreenHeight};
  for (int32_t a = 0; a < PlayerActors; ++a) {
    const Model* figure = FigureOf(Actors[a]);
    if (!figure || !OnRadar(figure->Pos)) continue;
    const auto colour = static_cast<uint16_t>(RadarColour[a < 11 ? 0 : 1]);
    PlotDot(target, RadarAt(figure->Pos.x), RadarAt(figure->Pos.y), colour);
  }
  const Model* ball = FigureOf(Actors[BallFigureSlot]);
  if (ball && OnRadar(ball->Pos))
    PlotCross(target, RadarAt(ball->Pos.x), RadarAt(ball->Pos.y), (FrameCount & 1) == 0 ? 0xFFFF : 0);
  Glide.grLfbUnlock(GV_LFB_WRITE_ONLY, GV_BUFFER_BACKBUFFER);
}

void DrawStatsPanel() {
  const TMatchState& m = ShownMatch();
  PanelHeight = StatsPanelHeight;
  DrawPanelStrip();
  DrawMenuHeader();
  HeadingBar(20, 75, 174);
  DrawPanelSmallText(106, 76, StatusText(), TextStyle(1, taCentre));
  // A long name is cut at the frames' edge rather than run off the panel.
  DrawPanelText(HomeNameRight, 86, FitText(FieldText(m.MatchTeams[0].Name), HomeNameRight - StatsLeft),
                taRight);
  DrawPanelText(AwayNameLeft, 86, FitText(FieldText(m.MatchTeams[1].Name), StatsRight - AwayNameLeft), taLeft);
  DrawPanelNumber(102, 86, m.Score[0], TextStyle(1, taRight));
  DrawPanelNumber(110, 86, m.Score[1], TextStyle(1, taLeft));
  DrawPanelBevel(20, 99, 174, 135);
  HeadingBar(20, 99, 174);
  DrawTactics(0, 63);
  DrawTactics(1, 150);
  DrawLineUps();
  DrawPanelBevel(20, 233, 174, 28);
  HeadingBar(20, 233, 174);
  DrawPanelSmallText(106, 234, "TERRITORY", taCentre);
  DrawPanel(PanelX + 40, PanelY + 246, 134, 10, 0);
  DrawPanelBevel(20, 260, 174, 28);
  HeadingBar(20, 260, 174);
  DrawPanelSmallText(106, 261, "POSSESSION", taCentre);
  DrawPanel(PanelX + 40, PanelY + 273, 134, 10, 0);
  DrawPanelBevel(20, 287, 174, 53);
  HeadingBar(20, 287, 174);
  DrawPanelSmallText(106, 288, "STATISTICS", taCentre);
  if (m.GamePhase != gpWalkOn) DrawBars();
  static constexpr const char* StatLabels[4] = {"Shots", "Free Kicks", "Corners", "Passes"};
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t y = 297 + 10 * i;
    DrawPanelText(107, y, StatLabels[i], TextStyle(1, taCentre));
    DrawPanelNumber(47, y, m.MatchStats[i][0], taCentre);
    DrawPanelNumber(167, y, m.MatchStats[i][1], taCentre);
  }
  DrawPanelBevel(96, 346, 98, 28);
  HeadingBar(96, 346, 98);
  DrawPanelSmallText(98, 347, "PITCH", taLeft);
  DrawPanelText(100, 358, m.PitchType < PitchTypeCount ? PitchOptionNames[m.PitchType] : "", taLeft);
  DrawPanelBevel(96, 380, 98, 28);
  HeadingBar(96, 380, 98);
  DrawPanelSmallText(98, 381, "REFEREE", taLeft);
  DrawPanelText(100, 392, FieldText(m.MatchReferee.Name), taLeft);
  DrawWind();
}

void ResetOverlays() {
  for (TScreenText& t : ScreenTexts) t = {};
  ScreenTextCount = 0;
  ScoreWidth = 0;
}
