// The match overlays over a match state built by hand: the shipped team
// set, a score, a few actors with plain models for figures, and the real
// accelerator with the shipped pages.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/Counter.h"
#include "data/TeamSet.h"
#include "engine3d/Kits.h"
#include "engine3d/Model.h"
#include "match/FigureSync.h"
#include "graphics/Display.h"
#include "input/Control.h"
#include "match/Match.h"
#include "match/MatchScene.h"
#include "match/Overlays.h"
#include "match/SceneView.h"
#include "sim/World.h"
#include "tests/graphics/DrawRecorder.h"
#include "tests/graphics/overlay_fixture.h"

namespace {

using accel_test::ExpectGolden;
using draw_recorder::DrawnText;
using draw_recorder::Quad;
using draw_recorder::Recorder;

// Palette colours of the two teams, and their 555 radar colours.
constexpr uint8_t HomeColour = 221, AwayColour = 11;        // red, blue
constexpr uint16_t HomeRadar = 0x7084, AwayRadar = 0x1155;  // the same in 555

uint32_t Xrgb555(uint16_t p) {
  const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
  return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
}

// What a text looks like on screen: characters without a glyph advance
// like a space.
std::string Shown(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (CharMap[static_cast<unsigned char>(c)] == 255) c = ' ';
  return out;
}

std::string Name(int slot, int index) { return ShortString(MatchTeams[slot].Squad[index].Name, 16); }

class OverlaysTest : public overlay_test::OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
    TeamSetFile.clear();
    ResetMatchWorld();
    ResetMatchState();
    ResetOverlays();
    MatchTeams[0] = TeamSet[0];
    MatchTeams[1] = TeamSet[1];
    ChooseReferee(3);
    SetHalfLength("45:00");
    TeamColour[0] = HomeColour * 0x01010101u;
    TeamColour[1] = AwayColour * 0x01010101u;
    RadarColour[0] = HomeRadar * 0x10001u;
    RadarColour[1] = AwayRadar * 0x10001u;
    for (Model& m : figures_) m = Model{};
    for (int a = 0; a < MatchActorCount; ++a) FigureOf(Actors[a]) = &figures_[a];
    AddScreenText(601, 7, ClockText, 0);
    FrameCount = 0;
  }
  void TearDown() override {
    ForgetFigures();
    ResetOverlays();
    ResetMatchWorld();
    ResetMatchState();
    ResetTeamData();
    TeamColour[0] = TeamColour[1] = RadarColour[0] = RadarColour[1] = 0;
    FrameCount = 0;
    OverlayTest::TearDown();
  }
  // A figure's scene position for a radar pixel.
  void Place(int actor, int x, int y) { figures_[actor].Pos = {x << 8, y << 8, 0}; }
  // A pitch of sorts behind the overlays.
  void Grass() {
    const float w = static_cast<float>(ScreenWidth), h = static_cast<float>(ScreenHeight);
    const TPoint2 all[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    DrawFlatQuad(all, 0x2E6B2E);
  }
  // A match under way: a score, players under control, a goal just scored,
  // the replay asked for, a few figures on the radar.
  void MatchInProgress() {
    Score[0] = 2;
    Score[1] = 1;
    ActivePlayer[0] = 3;
    ActivePlayer[1] = 7;
    GamePhase = gpOpenPlay;
    PhaseStep = 2;
    BallTeam = 0;
    BallPlayer = 9;
    ReplayRequested = true;
    FrameCount = 32;  // the replay sign shows; the ball is white
    for (int i = 0; i < 11; ++i) {
      Place(i, 20 + 9 * i, 30 + 13 * i);
      Place(11 + i, 110 - 8 * i, 170 - 12 * i);
    }
    Place(22, 60, 100);  // the referee: not shown
    Place(BallFigureSlot, 70, 90);
    SceneView = ViewOf(CurrentMatch);  // the scene shows this match frame
    BuildScorePage();
  }
  // The parts of the match view the overlays draw on, stacked: the radar,
  // the score panel with the replay sign, the two names and the message.
  std::vector<uint32_t> Mosaic(int& width, int& height) {
    const int w = ScreenWidth, h = ScreenHeight;
    struct Piece {
      int x, y, w, h;
    } pieces[] = {{0, 0, 130, 192},
                  {w - 330, 0, 330, 66},
                  {0, h - 12, 96, 12},
                  {w - 96, h - 12, 96, 12},
                  {HalfWidth - 130, HalfHeight, 260, 14}};
    const auto frame = Read();
    width = 330;
    height = 0;
    for (const Piece& p : pieces) height += p.h + 2;
    std::vector<uint32_t> out(static_cast<size_t>(width) * height, 0x404040);
    int top = 0;
    for (const Piece& p : pieces) {
      for (int row = 0; row < p.h; ++row)
        for (int col = 0; col < p.w; ++col)
          out[static_cast<size_t>(top + row) * width + col] =
              frame[static_cast<size_t>(p.y + row) * w + p.x + col];
      top += p.h + 2;
    }
    return out;
  }
  // Texts decoded on one line (a screen y where the glyph tops are).
  static std::vector<std::string> Line(const std::vector<DrawnText>& texts, int y) {
    std::vector<std::string> out;
    for (const DrawnText& t : texts)
      if (t.y == y) out.push_back(t.text);
    return out;
  }

  Model figures_[MatchActorCount];
};

TEST_F(OverlaysTest, MatchOverlayAt640And800) {
  for (const int width : {640, 800}) {
    SCOPED_TRACE(width);
    if (width == 800) ReopenAt(800, 600);
    MatchInProgress();
    EXPECT_EQ(ScreenTexts[0].X, ScreenWidth - 23) << "the clock moves to the right edge";
    Grass();
    DrawMatchOverlay();
    DrawRadar();
    int w = 0, h = 0;
    const auto mosaic = Mosaic(w, h);
    ExpectGolden("overlays/match_" + std::to_string(width), mosaic, w, h);
  }
}

TEST_F(OverlaysTest, ScorePageHoldsTheSheetsAndTheScoreLine) {
  const uint8_t* font = PictureSlots[FontPageSlot].Page;
  const uint8_t* page = PictureSlots[ScorePageSlot].Page;
  const std::vector<uint8_t> discs(page, page + PageBytes);
  auto texel = [](const uint8_t* p, int x, int y) { return p[(255 - y) * 256 + x]; };
  // Does the glyph of c in strip `strip` sit at (x, y) of the score page?
  auto glyph_at = [&](char c, int strip, int x, int y) {
    const TGlyph& g = Glyphs[CharMap[static_cast<unsigned char>(c)]];
    for (int row = 0; row < 10; ++row)
      for (int col = 0; col < g.Width; ++col)
        if (texel(page, x + col, y + row) != texel(font, g.X + col, g.RowOffset + 128 + 20 * strip + row))
          return false;
    return true;
  };
  const std::string home = ShortString(MatchTeams[0].Name, 25), away = ShortString(MatchTeams[1].Name, 25);
  for (int i = 0; i < 11; ++i) ASSERT_FALSE(Name(0, i).empty() || Name(1, i).empty());
  ASSERT_NE(CharMap[static_cast<unsigned char>(home[0])], 255);
  ASSERT_NE(CharMap[static_cast<unsigned char>(away[0])], 255);
  Score[0] = 3;
  Score[1] = 0;
  const int away_x = 4 + TextWidth(home) + 4 + TextWidth("3 0") + 4;
  struct Case {
    uint8_t requests;
    int home_strip, away_strip;  // a waiting tactics request shows in strip 2
  } cases[] = {{0, 0, 0}, {1, 2, 0}, {2, 0, 2}, {3, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.requests));
    TacticsRequests = c.requests;
    BuildScorePage();
    EXPECT_TRUE(glyph_at(home[0], c.home_strip, 4, 113));
    EXPECT_TRUE(glyph_at('3', 1, 4 + TextWidth(home) + 4, 113)) << "the score in strip 1";
    EXPECT_TRUE(glyph_at(away[0], c.away_strip, away_x, 113));
  }
  EXPECT_EQ(ScoreWidth, away_x + TextWidth(away) + 4 + 25);
  EXPECT_EQ(ScreenTexts[0].X, ScreenWidth - 23);
  // The team sheets: slot 0 from column 0, slot 1 ending at column 160.
  for (int i = 0; i < 11; ++i) {
    const std::string h = Name(0, i), a = Name(1, i);
    EXPECT_TRUE(glyph_at(h[0], 0, 0, 10 * i)) << i;
    EXPECT_TRUE(glyph_at(a[0], 0, 160 - TextWidth(a), 10 * i)) << i;
  }
  // Rows 0..127 were cleared first; the discs below are untouched.
  EXPECT_EQ(texel(page, 255, 0), 0);
  EXPECT_EQ(texel(page, 255, 127), 0);
  EXPECT_TRUE(std::equal(page, page + PageBytes / 2, discs.begin()));
}

TEST_F(OverlaysTest, GoalMessageNamesTheScorerOrTheOwnGoal) {
  struct Case {
    const char* what;
    uint8_t phase, step;
    bool own_goal;
    uint8_t team, player;
    int named_slot;  // -1: no message
    const char* words;
  } cases[] = {
      {"a goal", gpOpenPlay, 2, false, 0, 9, 0, " Scores !"},
      {"a goal of slot 1", gpOpenPlay, 2, false, 1, 4, 1, " Scores !"},
      {"an own goal names the other slot's player", gpOpenPlay, 2, true, 0, 4, 1, " Own Goal !"},
      {"an own goal by slot 1", gpOpenPlay, 2, true, 1, 2, 0, " Own Goal !"},
      {"not yet", gpOpenPlay, 1, false, 0, 9, -1, ""},
      {"at the kick-off", gpKickOff, 2, false, 0, 9, -1, ""},
  };
  BuildScorePage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GamePhase = c.phase;
    PhaseStep = c.step;
    OwnGoal = c.own_goal;
    BallTeam = c.team;
    BallPlayer = c.player;
    Recorder rec;
    DrawMatchOverlay();
    const std::vector<std::string> centre = Line(rec.Texts(), HalfHeight + 2);
    if (c.named_slot < 0) {
      EXPECT_TRUE(centre.empty());
      continue;
    }
    const std::string message = Name(c.named_slot, c.player) + c.words;
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_EQ(centre[0], Shown(message).substr(Shown(message).find_first_not_of(' ')));
    const auto texts = rec.Texts();
    const auto it =
        std::find_if(texts.begin(), texts.end(), [&](const DrawnText& t) { return t.y == HalfHeight + 2; });
    const int leading = static_cast<int>(Shown(message).find_first_not_of(' ')) * 4;
    EXPECT_EQ(it->x, HalfWidth - TextWidth(message) / 2 + leading) << "centred";
  }
}

TEST_F(OverlaysTest, ClockAndScreenTextsAreDrawnWhereTheyStand) {
  EXPECT_TRUE(AddScreenText(20, 40, "view3", 0));
  EXPECT_TRUE(AddScreenText(20, 60, "AB", 0));
  EXPECT_TRUE(AddScreenText(20, 80, "CD", 0));
  EXPECT_FALSE(AddScreenText(20, 100, "EF", 0)) << "four entries at most";
  BuildScorePage();
  Recorder rec;
  DrawMatchOverlay();
  const auto texts = rec.Texts();
  // No offset below y, no alignment.
  const DrawnText* clock = rec.Find(texts, "45.00");
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->x, ScreenWidth - 23);
  EXPECT_EQ(clock->y, 7);
  const DrawnText* view = rec.Find(texts, "view3");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->x, 20);
  EXPECT_EQ(view->y, 40);
  EXPECT_EQ(rec.Find(texts, "EF"), nullptr);
}

TEST_F(OverlaysTest, RadarPlotsPlayersAndTheFlashingBallOnly) {
  for (TActor& a : Actors) FigureOf(a) = nullptr;
  for (int a : {3, 4, 5, 15, 22, 23, BallFigureSlot}) FigureOf(Actors[a]) = &figures_[a];
  Place(3, 50, 60);                // team slot 0
  Place(15, 80, 130);              // team slot 1
  Place(22, 70, 150);              // the referee
  Place(23, 40, 150);              // a linesman
  Place(BallFigureSlot, 60, 120);  // the ball
  Place(4, 6, 100);                // on the stadium's wall (scene x 1536)
  Place(5, 5, 140);                // a pixel beyond it: not on the map
  FigureOf(Actors[6]) = nullptr;      // no figure: skipped
  const uint32_t grass = 0x2E6B2E;
  struct Case {
    const char* what;
    int32_t frame;
    int x, y;
    uint32_t colour;
  } cases[] = {
      {"slot 0", 0, 50, 60, Xrgb555(HomeRadar)},
      {"slot 0, the dot's far corner", 0, 51, 61, Xrgb555(HomeRadar)},
      {"slot 0, its shadow", 0, 52, 62, 0},
      {"slot 1", 0, 80, 130, Xrgb555(AwayRadar)},
      {"the referee is not shown", 0, 70, 150, grass},
      {"nor the linesman", 0, 40, 150, grass},
      {"the ball on an even frame", 0, 60, 120, 0xFFFFFF},
      {"the ball's arm", 0, 60, 119, 0xFFFFFF},
      {"the ball on an odd frame", 1, 60, 120, 0},
      {"the ball's shadow", 0, 61, 121, 0},
      {"a dot on the wall", 0, 6, 100, Xrgb555(HomeRadar)},
      {"nothing beyond the wall", 0, 5, 140, grass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameCount = c.frame;
    Grass();
    DrawRadar();
    const auto pixels = Read();
    EXPECT_EQ(Pixel(pixels, c.x, c.y), c.colour);
  }
}

// Before the first match, and after one, the actors and the ball wait at
// the world's corner: the radar over the menus is its lines and nothing
// else, in either beat of the ball's flash.
TEST_F(OverlaysTest, RadarWithNoMatchOnTheSceneIsOnlyItsLines) {
  const auto radar = [&](bool figures) {
    for (int a = 0; a < MatchActorCount; ++a) FigureOf(Actors[a]) = figures ? &figures_[a] : nullptr;
    Grass();
    DrawRadar();
    return Read();
  };
  for (int32_t frame : {0, 1}) {
    SCOPED_TRACE(frame);
    FrameCount = frame;
    EXPECT_EQ(radar(true), radar(false));
  }
}

// After a match the menus come back over the scene as it was before the
// first: no teams, score or names on the panel, no dots on the radar.
TEST_F(OverlaysTest, AfterAMatchNothingOfItStaysBehindTheMenus) {
  const auto drawn = [&] {
    Grass();
    DrawMatchOverlay();
    DrawRadar();
    return Read();
  };
  MatchTeams[0] = MatchTeams[1] = TTeam{};
  std::memcpy(ClockText, "00.00", 6);
  BuildScorePage();
  const auto before = drawn();

  MatchTeams[0] = TeamSet[0];
  MatchTeams[1] = TeamSet[1];
  MatchInProgress();
  for (int a = 0; a < 22; ++a) Actors[a].X = Actors[a].Y = 0x100000 + 0x8000 * a;  // on the pitch
  Controls[0].ControllerType = ctKeys1;
  GamePhase = gpFullTime;  // as the match loop leaves them
  ReplayRequested = false;
  ASSERT_NE(drawn(), before);
  DisplayOpen = true;  // the score page is rebuilt only with the display open
  ClearMatchScene();
  DisplayOpen = false;
  EXPECT_EQ(drawn(), before);
  EXPECT_EQ(Controls[0].ControllerType, ctNone) << "no marker is anybody's";
}

TEST_F(OverlaysTest, StatsPanelWhilePaused) {
  MatchInProgress();
  Paused = true;
  PitchType = 2;
  WindX = 10;
  WindY = -6;
  Territory[0] = 500, Territory[1] = 300, Territory[2] = 700;
  PossessionTime[0] = 900, PossessionTime[1] = 700;
  const int32_t stats[4][2] = {{7, 4}, {3, 5}, {4, 2}, {212, 187}};
  std::memcpy(MatchStats, stats, sizeof stats);
  MatchTeams[0].Squad[9].MatchGoals = 2;
  MatchTeams[1].Squad[7].MatchGoals = 1;
  MatchTeams[0].Squad[4].Bookings = 1;
  MatchTeams[1].Squad[2].Bookings = 2;
  MatchTeams[1].PlayStyle = 4;
  PanelX = ScreenWidth - StatsPanelWidth;
  PanelY = 24;
  Grass();
  DrawStatsPanel();
  EXPECT_EQ(PanelHeight, 419);
  ExpectGolden("overlays/stats_panel", Crop(PanelX - 4, PanelY, StatsPanelWidth + 4, 422),
               StatsPanelWidth + 4, 422);
}

// The widest of the shipped team names.
std::string WidestShippedName() {
  std::string widest;
  for (int t = 0; t < TeamCount; ++t) {
    const std::string name = ShortString(TeamSet[t].Name, 25);
    if (TextWidth(name) > TextWidth(widest)) widest = name;
  }
  return widest;
}

// Long team names on the score panel (with the clock, or a replay's view
// text in its place) and on the statistics panel's score line: each cut
// at a whole character to stay inside its box, never over its neighbour.
TEST_F(OverlaysTest, LongTeamNamesStayInsideThePanels) {
  const std::string shipped = WidestShippedName(), widest = overlay_test::WidestText(sizeof(TTeam::Name) - 1);
  ASSERT_GT(TextWidth(shipped), 92 - 20) << "the shipped set has a name that needs cutting";
  struct Case {
    std::string home, away;
    const char* clock_text;  // in the clock's place
    uint8_t phase;
    bool paused;
  } cases[] = {
      {shipped, shipped, nullptr, gpOpenPlay, true},
      {widest, widest, "view3", gpFullTime, false},
      {"Ironbrook", widest, "view7", gpOpenPlay, true},  // the short name stays whole
  };
  std::vector<uint32_t> mosaic;
  constexpr int StripWidth = 340, StripHeight = 22, StatsHeight = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home + " v " + c.away);
    SetShortString(MatchTeams[0].Name, sizeof MatchTeams[0].Name, c.home);
    SetShortString(MatchTeams[1].Name, sizeof MatchTeams[1].Name, c.away);
    Score[0] = 10;
    Score[1] = 2;
    ScreenTexts[0].Text = ClockText;
    BuildScorePage();
    if (c.clock_text) {
      // As the replay viewer puts its view text in the clock's place.
      ScreenTexts[0].Text = c.clock_text;
      ScreenTexts[0].X = ScreenWidth - 2 - TextWidth(c.clock_text);
    }
    EXPECT_LE(ScoreWidth - 28, PageSize) << "the score line is read from inside the page";

    Grass();
    {
      Recorder rec;
      DrawMatchOverlay();
      const std::vector<Quad> keyed = rec.Quads(rmKeyedShaded);
      const auto line = std::find_if(keyed.begin(), keyed.end(), [](const Quad& q) { return q.y0 == 7.0f; });
      ASSERT_NE(line, keyed.end());
      const auto texts = rec.Texts();
      const DrawnText* clock = rec.Find(texts, c.clock_text ? c.clock_text : "45.00");
      ASSERT_NE(clock, nullptr);
      EXPECT_LE(line->x1 + 2, clock->x) << "the score line keeps clear of the clock's text";
      const std::vector<Quad> boxes = rec.Quads(rmFlatTranslucent);
      ASSERT_EQ(boxes.size(), 2u);
      EXPECT_LT(boxes[0].x1, boxes[1].x0) << "the score panel stops short of the clock's box";
      EXPECT_LE(boxes[1].x0 + 3, clock->x) << "the clock's box holds its text";
      EXPECT_EQ(boxes[1].x1, float(ScreenWidth));
    }
    const auto frame = Read();
    for (int row = 0; row < StripHeight; ++row)
      mosaic.insert(mosaic.end(), frame.begin() + row * ScreenWidth + ScreenWidth - StripWidth,
                    frame.begin() + (row + 1) * ScreenWidth);

    Paused = c.paused;
    GamePhase = c.phase;
    PanelX = ScreenWidth - StatsPanelWidth;
    PanelY = 24;
    Grass();
    {
      Recorder rec;
      DrawStatsPanel();
      // The score line: the names within the frames' edges (20 and 194),
      // the home name ending before the home score.
      for (const Quad& q : rec.Quads(rmKeyedShaded)) {
        if (q.y0 != float(PanelY + 88)) continue;
        EXPECT_GE(q.x0, float(PanelX + 20));
        EXPECT_LE(q.x1, float(PanelX + 194));
        if (q.x0 < float(PanelX + 92)) {
          EXPECT_LE(q.x1, float(PanelX + 92));
        }
      }
      const auto texts = rec.Texts();
      std::vector<std::string> score_line = Line(texts, PanelY + 88);
      ASSERT_EQ(score_line.size(), 3u);
      EXPECT_EQ(score_line[1], "10  2");
      if (c.home == "Ironbrook") {
        EXPECT_EQ(score_line[0], "Ironbrook");
      }
      for (const std::string& name : {score_line[0], score_line[2]}) {
        EXPECT_FALSE(name.empty());
        EXPECT_NE(name.back(), ' ');
      }
    }
    const auto panel = Read();
    for (int row = 0; row < StatsHeight; ++row) {
      const auto from = panel.begin() + (PanelY + 70 + row) * ScreenWidth + ScreenWidth - StatsPanelWidth;
      mosaic.insert(mosaic.end(), from, from + StatsPanelWidth);
      mosaic.insert(mosaic.end(), StripWidth - StatsPanelWidth, 0x404040);
    }
  }
  ExpectGolden("overlays/long_names", mosaic, StripWidth,
               static_cast<int>(std::size(cases)) * (StripHeight + StatsHeight));
}

TEST_F(OverlaysTest, TerritoryAndPossessionBarsRoundHalvesToEven) {
  PanelX = ScreenWidth - StatsPanelWidth;
  PanelY = 24;
  struct Case {
    int32_t t0, t1, t2, p0, p1;
    uint8_t half, phase;
    int a, b;  // territory bar widths; the possession bar is p + 1 and 130 - p
    std::vector<std::string> territory_texts;  // left, middle, right
    int p;
    std::vector<std::string> possession_texts;
  } cases[] = {
      // The starting counts.
      {2, 2, 2, 3, 3, 0, gpOpenPlay, 43, 43, {"33", "34", "33"}, 65, {"50", "50"}},
      // 32.5 goes down to 32, 97.5 up to 98.
      {1, 1, 2, 1, 3, 0, gpOpenPlay, 32, 32, {"24", "51", "24"}, 32, {"24", "76"}},
      {3, 1, 0, 3, 1, 1, gpOpenPlay, 98, 32, {"75", "0", "24"}, 98, {"75", "25"}},
      {3, 1, 4, 5, 3, 0, gpHalfTime, 49, 16, {"37", "50", "12"}, 81, {"62", "38"}},
      // Nothing while the teams walk on.
      {2, 2, 2, 3, 3, 0, gpWalkOn, -1, -1, {}, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.t0) + "," + std::to_string(c.t1) + "," + std::to_string(c.t2));
    Territory[0] = c.t0, Territory[1] = c.t1, Territory[2] = c.t2;
    PossessionTime[0] = c.p0, PossessionTime[1] = c.p1;
    HalfNumber = c.half;
    GamePhase = c.phase;
    ClipActive = false;  // the last case's wind arrow left it set
    Recorder rec;
    DrawStatsPanel();
    // The bars by their rows, left to right.
    std::vector<Quad> territory, possession;
    for (const Quad& q : rec.Quads(rmGouraud)) {
      if (q.y0 == float(PanelY + 247)) territory.push_back(q);
      if (q.y0 == float(PanelY + 274)) possession.push_back(q);
    }
    const auto texts = rec.Texts();
    if (c.a < 0) {
      EXPECT_TRUE(territory.empty());
      EXPECT_TRUE(possession.empty());
      EXPECT_TRUE(Line(texts, PanelY + 247).empty());
      continue;
    }
    ASSERT_EQ(territory.size(), 3u);
    ASSERT_EQ(possession.size(), 2u);
    // Each team keeps its colour after changing ends.
    const uint8_t left = c.half ? AwayColour : HomeColour, right = c.half ? HomeColour : AwayColour;
    auto shaded = [](uint8_t index) { return float(std::min(160 * Palette[index].R / 128, 255)); };
    EXPECT_EQ(territory[0].x0, float(PanelX + 41));
    EXPECT_EQ(territory[0].Width(), c.a);
    EXPECT_EQ(territory[0].r, shaded(left));
    EXPECT_EQ(territory[1].x0, float(PanelX + 173 - c.b));
    EXPECT_EQ(territory[1].Width(), c.b);
    EXPECT_EQ(territory[1].r, shaded(right));
    EXPECT_EQ(territory[2].x0, float(PanelX + 37 + c.a));
    EXPECT_EQ(territory[2].Width(), 130 - c.a - c.b);
    EXPECT_EQ(possession[0].Width(), c.p + 1);
    EXPECT_EQ(possession[0].r, shaded(left));
    EXPECT_EQ(possession[1].x0, float(PanelX + 43 + c.p));
    EXPECT_EQ(possession[1].Width(), 130 - c.p);
    // The texts, drawn after the bars, sorted left to right.
    std::vector<DrawnText> on_bar;
    for (const DrawnText& t : texts)
      if (t.y == PanelY + 247) on_bar.push_back(t);
    std::sort(on_bar.begin(), on_bar.end(), [](const DrawnText& x, const DrawnText& y) { return x.x < y.x; });
    std::vector<std::string> shown;
    for (const DrawnText& t : on_bar) shown.push_back(t.text);
    EXPECT_EQ(shown, c.territory_texts);
    ASSERT_EQ(on_bar.size(), 3u);
    EXPECT_EQ(on_bar[1].x, PanelX + c.a + (130 - c.a - c.b) / 2 + 41 - TextWidth(c.territory_texts[1]) / 2);
    EXPECT_EQ(Line(texts, PanelY + 274), c.possession_texts);
  }
}

TEST_F(OverlaysTest, WindStrengthArrowOrNone) {
  PanelX = ScreenWidth - StatsPanelWidth;
  PanelY = 24;
  const float cx = float(PanelX + 54), cy = float(PanelY + 380);
  struct Case {
    int32_t x, y;
    const char* label;
    bool none;
    std::vector<TPoint2> arrow;  // corners, any order
  } cases[] = {
      {0, 0, "WIND 0 MS", true, {}},
      {1, 0, "WIND 0 MS", true, {}},                                   // 0.5 rounds to 0
      {3, 0, "WIND 2 MS", false, {{cx, cy}, {cx, cy}, {cx + 4, cy}}},  // 1.5 rounds to 2
      {10, -6, "WIND 6 MS", false, {{cx + 1, cy + 2}, {cx - 1, cy - 2}, {cx + 11, cy - 6}}},
      {-7, 13, "WIND 7 MS", false, {{cx - 3, cy - 1}, {cx + 3, cy + 1}, {cx - 6, cy + 13}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WindX = c.x;
    WindY = c.y;
    ClipActive = false;
    Recorder rec;
    DrawStatsPanel();
    const auto texts = rec.Texts();
    const DrawnText* label = rec.Find(texts, c.label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x, PanelX + 22);
    EXPECT_EQ(label->y, PanelY + 348);
    EXPECT_EQ(rec.Find(texts, "none") != nullptr, c.none);
    std::vector<TPoint2> arrow;
    for (const auto& t : draw_recorder::Triangles())
      if (t.mode == rmFlat && t.constant == 0xFFFFFF)
        for (const GrVertex& v : t.v) arrow.push_back({v.x, v.y});
    EXPECT_EQ(ClipActive, !c.none) << "the arrow is drawn clipped";
    ASSERT_EQ(arrow.size(), c.arrow.size());
    for (const TPoint2& p : c.arrow)
      EXPECT_NE(std::find_if(arrow.begin(), arrow.end(),
                             [&](const TPoint2& q) { return q.x == p.x && q.y == p.y; }),
                arrow.end())
          << p.x - cx << "," << p.y - cy;
  }
}

}  // namespace
